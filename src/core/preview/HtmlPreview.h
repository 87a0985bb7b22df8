#pragma once

#include <QString>

class QTextDocument;

namespace kalmora {

class MergeEngine;

namespace tablestore {
class Table;
}

// The browser preview: the body converted to an HTML page, merged for the record the table
// stands on (with the advertising footer when that is on), written to "preview.htm" in the
// program folder, which stays there. Returns the page's path for the shell to open. The
// conversion lets the window handle input meanwhile; a preview asked for while one converts
// starts no second conversion and returns an empty path.
QString writeHtmlPreview(const QTextDocument& body, tablestore::Table& table, MergeEngine& engine,
                         const QString& programDir);

}  // namespace kalmora
