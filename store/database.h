#pragma once

struct sqlite3;

namespace tw::store {

// The one connection to the database file.
class Database {
 public:
  Database() = default;

 private:
  sqlite3* db_ = nullptr;
};

}  // namespace tw::store
