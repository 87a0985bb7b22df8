#pragma once

class QFileDialog;

namespace kalmora {

// Qt's file dialog writes a file's size and date in the desktop's regional format, which on an
// English or neutral desktop reads "13 Dec 2026" and "1.2 KB" between German captions. This
// puts both in the program's German format ("13.12.26 10:20", "1,2 KB") in the dialog's detail
// view (the desktop's own dialog, where one is used, speaks the desktop's language anyway).
void useGermanFileDetails(QFileDialog& dialog);

}  // namespace kalmora
