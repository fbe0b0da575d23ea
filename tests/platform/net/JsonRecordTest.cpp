/*
 * Checks that a body yields a record only when the whole of it is one valid JSON object, and that
 * the record holds just the string members asked for. A missing member, one of another type and
 * one not asked for all read as an empty string, so a caller cannot tell them apart through get().
 */
#include "platform/net/JsonRecord.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace hr {
namespace {

constexpr std::array<std::string_view, 3> kFields{"msg", "click_url", "pro_code"};

struct Case {
    const char* name;
    std::string body;
    bool record;
    std::string msg;  // expected "msg" when there is a record
    std::string proCode;
};

TEST(JsonRecordTest, ReadsStringMembersAndNothingElse) {
    // Bodies with a NUL pass their length explicitly, since a string built from a plain literal
    // would end at the first NUL: {"msg":"a"} is 11 bytes, and 12 includes the NUL. The expected
    // "Su\xC3\xA7" is split before the c because c is a hex digit and would be read as part of the
    // escape. Deep nesting in a member nobody asked for must not cost the record.
    const std::vector<Case> cases{
        {"all members", R"({"msg":"Success","click_url":"u","pro_code":"P1"})", true, "Success",
         "P1"},
        {"extra members ignored", R"({"msg":"Success","other":{"a":[1,2]},"pro_code":"P"})", true,
         "Success", "P"},
        {"missing member", R"({"msg":"Success"})", true, "Success", ""},
        {"empty object", "{}", true, "", ""},
        {"number is not a string", R"({"msg":5,"pro_code":1.5})", true, "", ""},
        {"null, bool, object, array", R"({"msg":null,"pro_code":true,"click_url":[]})", true, "",
         ""},
        {"escapes decoded", R"({"msg":"Su\u00e7c\"ess\n"})", true,
         "Su\xC3\xA7"
         "c\"ess\n",
         ""},
        {"surrounding white space", " \n{\"msg\" : \"ok\"}\n", true, "ok", ""},
        {"case-sensitive names", R"({"MSG":"Success","Msg":"x"})", true, "", ""},
        {"array", R"([{"msg":"Success"}])", false, "", ""},
        {"string", R"("Success")", false, "", ""},
        {"number", "42", false, "", ""},
        {"null", "null", false, "", ""},
        {"empty body", "", false, "", ""},
        {"truncated", R"({"msg": "Success", "creative_img": "http://)", false, "", ""},
        {"trailing garbage", R"({"msg":"Success"} x)", false, "", ""},
        {"two objects", R"({"msg":"a"}{"msg":"b"})", false, "", ""},
        {"trailing NUL", std::string("{\"msg\":\"a\"}\0", 12), false, "", ""},
        {"NUL then more", std::string("{\"msg\":\"a\"}\0{\"msg\":\"b\"", 23), false, "", ""},
        {"NUL inside a string", std::string("{\"msg\":\"a\0b\"}", 13), false, "", ""},
        {"invalid UTF-8", "{\"msg\":\"\xFF\"}", false, "", ""},
        {"plain text version", "1.2\n", false, "", ""},
        {"deep nesting", std::string(30000, '[') + std::string(30000, ']'), false, "", ""},
        {"deep nesting in a member",
         "{\"msg\":\"ok\",\"x\":" + std::string(30000, '[') + std::string(30000, ']') + "}", true,
         "ok", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto record = readJsonRecord(c.body, kFields);
        // Stops the test on a mismatch, because the lines below dereference the record.
        ASSERT_EQ(record.has_value(), c.record);
        if (!record)
            continue;
        EXPECT_EQ(record->get("msg"), c.msg);
        EXPECT_EQ(record->get("pro_code"), c.proCode);
        EXPECT_EQ(record->get("not_asked_for"), "");
    }
}

TEST(JsonRecordTest, KeepsOnlyTheFieldsAskedFor) {
    // pro_code is present in the body but left out of the list, so it must read as empty.
    const auto record = readJsonRecord(R"({"msg":"Success","pro_code":"P"})", {"msg"});
    ASSERT_TRUE(record);
    EXPECT_EQ(record->get("msg"), "Success");
    EXPECT_EQ(record->get("pro_code"), "");
}

}  // namespace
}  // namespace hr
