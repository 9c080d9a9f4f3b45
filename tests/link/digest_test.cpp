#include "link/digest.h"

#include <gtest/gtest.h>

#include "tests/fake/digest_check.h"

namespace tw::link::digest {
namespace {

// RFC 2617 section 3.5.
Challenge rfcChallenge() {
  Challenge c;
  c.realm = "testrealm@host.com";
  c.nonce = "dcd98b7102dd2f0e8b11d0f600bfb0c093";
  c.opaque = "5ccc069c403ebaf9f0171e9517f40e41";
  c.hasOpaque = true;
  c.qop = {"auth", "auth-int"};
  return c;
}

const Credentials kMufasa{"Mufasa", "Circle Of Life", "GET", "/dir/index.html", {}};

TEST(DigestResponse, MatchesTheWorkedExampleOfRfc2617) {
  EXPECT_EQ(response(rfcChallenge(), kMufasa, "auth", "00000001", "0a4f113b"),
            "6629fae49393a05397450978507c4ef1");
}

TEST(DigestResponse, AuthorizationCarriesEveryFieldTheServerChecks) {
  const QByteArray header = authorization(rfcChallenge(), kMufasa, "auth", "00000001", "0a4f113b");
  EXPECT_EQ(header,
            "Digest username=\"Mufasa\", realm=\"testrealm@host.com\", "
            "nonce=\"dcd98b7102dd2f0e8b11d0f600bfb0c093\", uri=\"/dir/index.html\", "
            "response=\"6629fae49393a05397450978507c4ef1\", "
            "opaque=\"5ccc069c403ebaf9f0171e9517f40e41\", qop=auth, nc=00000001, "
            "cnonce=\"0a4f113b\"");
}

// The other variants are checked against the fake register's independent computation.
struct VariantCase {
  const char* name;
  QByteArray algorithm;
  QByteArray qop;
  QByteArray method;
  QByteArray body;
  friend void PrintTo(const VariantCase& c, std::ostream* os) { *os << c.name; }
};

class DigestVariantTest : public ::testing::TestWithParam<VariantCase> {};

TEST_P(DigestVariantTest, AgreesWithAnIndependentComputation) {
  const VariantCase& v = GetParam();
  Challenge challenge = rfcChallenge();
  challenge.algorithm = v.algorithm;
  const Credentials credentials{"1", "pass word", v.method, "/cgi/tbl/PLU?x=1", v.body};
  const QByteArray header = authorization(challenge, credentials, v.qop, "0000000a", "c0ffee");
  const auto params = test::parseDigestAuthorization(header);
  ASSERT_TRUE(params.has_value()) << header.constData();
  const test::DigestExpectation expectation{"1",      "pass word",        challenge.realm,
                                            v.method, "/cgi/tbl/PLU?x=1", v.body};
  EXPECT_EQ(params->value("response"), test::expectedDigestResponse(*params, expectation));
  EXPECT_EQ(params->value("algorithm"), v.algorithm);
  EXPECT_EQ(params->value("qop"), v.qop);
  EXPECT_EQ(params->contains("nc"), !v.qop.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Variants, DigestVariantTest,
                         ::testing::Values(VariantCase{"Md5Auth", "MD5", "auth", "GET", {}},
                                           VariantCase{"Md5Sess", "MD5-sess", "auth", "GET", {}},
                                           VariantCase{"AuthIntPost", "MD5", "auth-int", "POST",
                                                       "[{\"Code\":1}]"},
                                           VariantCase{"NoQop", {}, {}, "GET", {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DigestResponse, AuthIntHashesTheBody) {
  Credentials a = kMufasa, b = kMufasa;
  a.body = "[]";
  b.body = "[1]";
  EXPECT_NE(response(rfcChallenge(), a, "auth-int", "00000001", "x"),
            response(rfcChallenge(), b, "auth-int", "00000001", "x"));
  EXPECT_EQ(response(rfcChallenge(), a, "auth", "00000001", "x"),
            response(rfcChallenge(), b, "auth", "00000001", "x"));
}

TEST(DigestChallenges, ReadsDigestAmongOtherSchemesAndUndoesQuoting) {
  const QList<Challenge> challenges = parseChallenges(
      {"Basic realm=\"basic\"",
       "Newauth realm=\"apps\", type=1, Digest realm=\"a \\\"b\\\"\", qop=\"auth, auth-int\", "
       "nonce=\"n1\", opaque=\"o\", algorithm=MD5-sess, stale=TRUE",
       "digest nonce=n2"});
  ASSERT_EQ(challenges.size(), 2);
  EXPECT_EQ(challenges[0].realm, "a \"b\"");
  EXPECT_EQ(challenges[0].nonce, "n1");
  EXPECT_EQ(challenges[0].opaque, "o");
  EXPECT_TRUE(challenges[0].hasOpaque);
  EXPECT_EQ(challenges[0].algorithm, "MD5-sess");
  EXPECT_EQ(challenges[0].qop, (QByteArrayList{"auth", "auth-int"}));
  EXPECT_TRUE(challenges[0].stale);
  EXPECT_EQ(challenges[1].nonce, "n2");
  EXPECT_FALSE(challenges[1].hasOpaque);
  EXPECT_FALSE(challenges[1].stale);
}

TEST(DigestChallenges, AnswersOnlyMd5AndMd5SessAndTheTwoQops) {
  Challenge c;
  for (const QByteArray& algorithm : {QByteArray(), QByteArray("MD5"), QByteArray("md5-SESS")}) {
    c.algorithm = algorithm;
    EXPECT_TRUE(algorithmSupported(c)) << algorithm.constData();
  }
  for (const QByteArray& algorithm : {QByteArray("SHA-256"), QByteArray("MD5x")}) {
    c.algorithm = algorithm;
    EXPECT_FALSE(algorithmSupported(c)) << algorithm.constData();
  }
  c.qop = {};
  EXPECT_EQ(chooseQop(c), QByteArray());
  c.qop = {"auth-int", "auth"};
  EXPECT_EQ(chooseQop(c), QByteArray("auth"));
  c.qop = {"auth-int"};
  EXPECT_EQ(chooseQop(c), QByteArray("auth-int"));
  c.qop = {"token"};
  EXPECT_EQ(chooseQop(c), std::nullopt);
}

TEST(DigestCnonce, IsFreshEachTime) {
  const QByteArray first = newCnonce();
  EXPECT_EQ(first.size(), 32);
  EXPECT_NE(first, newCnonce());
}

}  // namespace
}  // namespace tw::link::digest
