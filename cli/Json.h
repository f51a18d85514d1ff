// A small streaming JSON writer for tq-calc's --json output: objects, arrays, strings, numbers,
// with two-space indentation. Numbers are written exactly enough to read back the same double;
// infinities and NaN, which JSON cannot hold, are written as null.
#pragma once

#include <cstdint>
#include <ostream>
#include <string_view>
#include <vector>

namespace tq::cli {

class JsonWriter {
public:
    explicit JsonWriter(std::ostream& out) : m_out(out) {}

    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    // Names the next member of the open object.
    void Key(std::string_view key);

    void String(std::string_view value);
    void Number(double value);
    void Integer(std::int64_t value);
    void Bool(bool value);
    void Null();

private:
    void BeforeValue();
    void Close(char bracket);
    void NewLine();

    std::ostream& m_out;
    std::vector<bool> m_hasMembers; // one per open object or array
    bool m_afterKey = false;
};

// The JSON text of a string, quotes included. Bytes that are not valid UTF-8 (file names may
// hold any bytes) are written as U+FFFD so that the document stays valid.
void WriteJsonString(std::ostream& out, std::string_view value);

} // namespace tq::cli
