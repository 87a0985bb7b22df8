#pragma once

#include <QString>
#include <optional>

namespace kalmora {

// The file in which the sibling address program Vendra names the recipient database it has
// open. It is only read, never changed or deleted.
struct HandOver {
  QString description;  // Des, "Unbekannt" when absent
  QString database;     // DB, full path of the table, empty when absent

  // Nothing when the file does not exist.
  static std::optional<HandOver> read(const QString& path);
};

}  // namespace kalmora
