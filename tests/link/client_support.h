#pragma once

#include <string>
#include <vector>

#include "link/http_client.h"
#include "tests/fake/fake_register.h"

namespace tw::test {

// Settings for a client of `fake`, with time-outs short enough for tests that wait for them.
inline link::ClientSettings clientFor(const FakeRegister& fake, const QString& password = {}) {
  link::ClientSettings settings;
  settings.ip = fake.address();
  settings.password = password;
  settings.connectTimeoutMs = 2000;
  settings.readTimeoutMs = 2000;
  return settings;
}

inline std::vector<std::string> lines(const QByteArrayList& list) {
  std::vector<std::string> result;
  for (const QByteArray& line : list) result.push_back(line.toStdString());
  return result;
}

}  // namespace tw::test
