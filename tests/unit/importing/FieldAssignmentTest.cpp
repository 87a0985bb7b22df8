#include <gtest/gtest.h>

#include "TestFiles.h"
#include "core/importing/FieldAssignment.h"
#include "core/recipients/GroupSchema.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::importing {
namespace {

using tablestore::FieldInfo;
using tablestore::FieldType;

QList<FieldInfo> groupFields(const QStringList& userFields) {
  QList<FieldInfo> fields;
  for (const tablestore::FieldDef& def : recipients::groupFieldDefs(userFields)) {
    fields.append({def.name, def.type, def.size});
  }
  return fields;
}

TEST(FieldAssignment, PreassignsSameNamesAndTheAddressColumn) {
  const QString email = recipients::kFieldEmail;
  const struct {
    QStringList columns;
    QList<FieldAssignment> expected;
  } cases[] = {
      // Names compare without regard to case; the field's spelling is the target's.
      {{u"NAME"_s, u"ort"_s, u"PLZ"_s}, {{u"Name"_s, u"NAME"_s}, {u"Ort"_s, u"ort"_s}}},
      // The address under another usual name: the first in the source's order wins.
      {{u"Mail"_s, u"Name"_s, u"E-Mail"_s}, {{u"Name"_s, u"Name"_s}, {email, u"Mail"_s}}},
      {{u"e-mail-adresse"_s}, {{email, u"e-mail-adresse"_s}}},
      {{u"EMail"_s}, {{email, u"EMail"_s}}},
      // The field's own name goes before the usual names.
      {{u"E-Mail"_s, u"EMail Adresse"_s}, {{email, u"EMail Adresse"_s}}},
      // LfdNr is numbered by the group; "Selektiert" is an ordinary field.
      {{u"LfdNr"_s, u"Selektiert"_s}, {{u"Selektiert"_s, u"Selektiert"_s}}},
      {{u"Mailbox"_s, u"Telefon"_s}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(preassign(groupFields({u"Ort"_s}), c.columns, email), c.expected) << c.columns.join(u',').toStdString();
  }
  // Without a chosen e-mail field only the same names are assigned.
  EXPECT_EQ(preassign(groupFields({}), {u"E-Mail"_s}, {}), QList<FieldAssignment>());
}

TEST(FieldAssignment, LinesRoundTripAndSkipWhatIsNoAssignment) {
  const QList<FieldAssignment> assignments = {{u"Name"_s, u"Nachname"_s}, {u"Ort"_s, u"Stadt = Ort"_s}};
  EXPECT_EQ(toLines(assignments), (QStringList{u"Name=Nachname"_s, u"Ort=Stadt = Ort"_s}));
  EXPECT_EQ(fromLines(toLines(assignments)), assignments);
  EXPECT_EQ(fromLines({u" Name = Nachname "_s, u"ohne Zeichen"_s, u"=Spalte"_s, u"Feld="_s, u""_s}),
            (QList<FieldAssignment>{{u"Name"_s, u"Nachname"_s}}));
}

}  // namespace
}  // namespace kalmora::importing
