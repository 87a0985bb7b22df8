#pragma once

// The table engine's error codes, carried by kalmora::TableError (platform/errors.h).
//
// The codes of a damaged table are those on which opening a group repairs the table without
// asking; SQLite's own errors are mapped onto them in one place (Sqlite.cpp):
//   SQLITE_NOTADB (the file's header is not a table's)       -> kHeaderCorrupt
//   SQLITE_CORRUPT, except in an index                        -> kFileCorrupt
//   SQLITE_CORRUPT_INDEX                                      -> kIndexCorrupt
//   a file without the engine's description tables            -> kSchemaMissing
// Every other code means that the table itself is sound.

namespace kalmora::tablestore {

enum TableErrorCode : int {
  // A damaged table: repaired by Repair (Repair.h).
  kHeaderCorrupt = 8961,
  kFileCorrupt = 8962,
  kMemoCorrupt = 8963,
  kIndexCorrupt = 8965,
  kSchemaMissing = 9998,

  // The table is sound; the request is not.
  kKeyViolation = 9729,    // a second record with the same primary key
  kNoSuchTable = 10024,    // the file does not exist or cannot be opened
  kTableExists = 10030,    // create on a table that exists
  kTableBusy = 10243,      // locked by another program beyond the wait time
  kNotActive = 10500,      // the table is closed
  kNotEditing = 10501,     // a field is written outside edit or insert state
  kEmptyTable = 10502,     // delete or edit needs a record and there is none
  kFieldNotFound = 10503,  // no field of that name
  kIndexNotFound = 10504,  // no index of that name
  kFieldTooLong = 10505,   // a value longer than its field's size, refused on post
  kBadValue = 10506,       // text that is no value of the field's type
  kReadOnlyField = 10507,  // the auto-increment field is written by the engine only
  kBadDefinition = 10508,  // field or index definitions that cannot form a table
  kBadFilter = 10509,      // a filter text that the filter language refuses
  kBadSql = 10510,         // a statement outside the SQL dialect
  kRepairFailed = 10511,   // nothing readable was left
  kIoError = 10512,        // the disk refused a read or a write
  kEngineError = 10513,    // any other failure of SQLite
  kRecordGone = 10514,     // the record being edited was deleted by another program
};

// True for the codes on which opening a group repairs (8711, 8961, 8962, 8963, 8965, 9217,
// 9218, 9998, 10023, 10029).
bool isRepairCode(int code);

}  // namespace kalmora::tablestore
