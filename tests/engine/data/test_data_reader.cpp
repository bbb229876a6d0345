// The data reader: every refusal names the file, the field path and the problem; unknown keys
// are refused with the nearest known one; numbers are finite and in range, whole numbers whole.
#include "engine/data/DataFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace engine::data;

namespace {

// A small schema in the shape of the game's files: a required name, optional numbers of each
// kind, a colour, a name table and a list of objects.
enum class Shape { box, ball };
// The order here is the order in which a refusal lists the names: "box, ball".
constexpr Named<Shape> kShapes[] = {{"box", Shape::box}, {"ball", Shape::ball}};

// The initial values are the defaults: an optional field absent from the text leaves its member as
// it is.
struct Thing {
    std::string name;
    float size = 1.0f;
    int count = 1;
    bool solid = true;
    glm::vec4 colour{1.0f};
    Shape shape = Shape::box;
    std::vector<float> parts;
};

// Reads one Thing from the text, or throws DataError if something is wrong with it. The name given
// to parse() is only a label for messages; no file is opened.
Thing readThing(const std::string& text) {
    const Document doc = Document::parse(text, "things/a.json");
    Object o = doc.root().object();
    Thing t;
    t.name = o.required("name").string(32, true);
    o.read("size", t.size, 0.1f, 10.0f);
    o.read("count", t.count, 0, 6);
    o.read("solid", t.solid);
    o.readColour("colour", t.colour);
    o.readEnum("shape", t.shape, kShapes);
    if (auto parts = o.optional("parts")) {
        // A missing list is fine, but one that is present needs 1 to 3 entries, so an empty list
        // is refused.
        Array list = parts->array(1, 3);
        for (std::size_t i = 0; i < list.size(); ++i) {
            Object p = list[i].object();
            t.parts.push_back(p.required("radius").numberF(0.0f, 5.0f));
            // Each entry is an Object with its own set of known keys, so it needs its own check.
            p.rejectUnknownKeys();
        }
    }
    // Has to come after all the reads: the keys asked for above, found or not, are the ones that
    // count as known and can be suggested, as size is for sise.
    o.rejectUnknownKeys();
    return t;
}

}  // namespace

TEST(DataReader, ReadsEveryKindOfField) {
    // readThing never asks for _comment, yet the key is not refused as unknown.
    const Thing t = readThing(R"({"_comment": "notes are allowed", "name": "crate", "size": 2.5, "count": 4.0,
        "solid": false, "colour": [1, 0.5, 0], "shape": "ball", "parts": [{"radius": 1}, {"radius": 0.25}]})");
    EXPECT_EQ(t.name, "crate");
    EXPECT_FLOAT_EQ(t.size, 2.5f);
    EXPECT_EQ(t.count, 4);  // 4.0 is a whole number
    EXPECT_FALSE(t.solid);
    // A colour of three numbers gets an alpha of 1.
    EXPECT_EQ(t.colour, glm::vec4(1.0f, 0.5f, 0.0f, 1.0f));
    EXPECT_EQ(t.shape, Shape::ball);
    EXPECT_EQ(t.parts, (std::vector<float>{1.0f, 0.25f}));
    // Absent optional fields keep their defaults.
    const Thing d = readThing(R"({"name": "x"})");
    EXPECT_FLOAT_EQ(d.size, 1.0f);
    EXPECT_EQ(d.count, 1);
}

TEST(DataReader, RefusalsNameFileFieldAndProblem) {
    struct Case {
        const char* text;
        const char* message;  // the whole text of the error
    };
    // The large counts show that the range is checked before the number is narrowed to int.
    // 18446744073709551615 is the largest unsigned 64-bit value and must not turn into -1;
    // 99999999999999999999 no longer fits 64 bits, is read as floating point and so appears as
    // 1e+20. 1e400 overflows even that and fails in the parser, before any field is looked at.
    const Case cases[] = {
        {R"({"name": "x", "size": "abc"})", R"(things/a.json: size: expected a number, got "abc")"},
        {R"({"name": "x", "size": 11})", "things/a.json: size: expected a number from 0.1 to 10, got 11"},
        {R"({"name": "x", "size": 1e400})", "things/a.json: not valid JSON: number overflow parsing '1e400'"},
        {R"({"name": "x", "count": 4.7})", "things/a.json: count: expected a whole number, got 4.7"},
        {R"({"name": "x", "count": -1})", "things/a.json: count: expected a whole number from 0 to 6, got -1"},
        {R"({"name": "x", "count": 99999999999999999999})",
         "things/a.json: count: expected a whole number from 0 to 6, got 1e+20"},
        {R"({"name": "x", "count": 18446744073709551615})",
         "things/a.json: count: expected a whole number from 0 to 6, got 18446744073709551615"},
        {R"({"name": "x", "solid": 1})", "things/a.json: solid: expected true or false, got 1"},
        {R"({"name": "x", "colour": [1, 2, 0]})", "things/a.json: colour[1]: expected a number from 0 to 1, got 2"},
        {R"({"name": "x", "colour": [1, 0]})",
         "things/a.json: colour: expected a colour [r, g, b] or [r, g, b, a], got a list"},
        {R"({"name": "x", "shape": "cone"})", R"(things/a.json: shape: expected one of box, ball, got "cone")"},
        {R"({"size": 2})", "things/a.json: name: missing"},
        {R"({"name": ""})", R"(things/a.json: name: expected a non-empty string, got "")"},
        {R"({"name": "x", "sise": 2})", R"(things/a.json: sise: unknown key (did you mean "size"?))"},
        {R"({"name": "x", "weight": 2})", "things/a.json: weight: unknown key"},
        {R"({"name": "x", "parts": []})", "things/a.json: parts: expected a list of 1 to 3 entries, got 0"},
        {R"({"name": "x", "parts": [{"radius": 1}, {"radius": "big"}]})",
         R"(things/a.json: parts[1].radius: expected a number, got "big")"},
        {R"({"name": "x", "parts": [{"radius": 1, "radios": 2}]})",
         R"(things/a.json: parts[0].radios: unknown key (did you mean "radius"?))"},
        {R"({"name": "x", "parts": [[1]]})", "things/a.json: parts[0]: expected an object, got a list"},
        {R"([1, 2])", "things/a.json: expected an object, got a list"},
        {R"({"name": )",
         "things/a.json: not valid JSON: parse error at line 1, column 10: syntax error while parsing value - "
         "unexpected end of "
         "input; expected '[', '{', or a literal"},
    };
    for (const Case& c : cases) {
        try {
            // The result is dropped, as only the throw matters. An exception of another type would
            // leave the loop and fail the test.
            readThing(c.text);
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const DataError& e) {
            // The whole text is compared, so any rewording of a message has to be made here as
            // well.
            EXPECT_EQ(std::string(e.what()), c.message) << c.text;
            EXPECT_EQ(e.file(), "things/a.json");
        }
    }
}

TEST(DataReader, FilesAreNamedAsTheCallerSays) {
    const auto dir = std::filesystem::temp_directory_path() / "td_data_reader";
    std::filesystem::create_directories(dir);
    { std::ofstream(dir / "ok.json") << "// a comment\n{\"name\": \"x\"}\n"; }
    // The file starts with a // comment, which the reader accepts although standard JSON has none.
    EXPECT_EQ(Document::read(dir / "ok.json", "ok.json").root().object().required("name").string(), "x");
    try {
        // The path and the label differ here, so the error can only have taken its file name from
        // the label.
        Document::read(dir / "absent.json", "sounds/absent.json");
        ADD_FAILURE() << "read a missing file";
    } catch (const DataError& e) {
        EXPECT_EQ(e.file(), "sounds/absent.json");
        EXPECT_NE(std::string(e.what()).find("cannot open"), std::string::npos) << e.what();
    }
    std::filesystem::remove_all(dir);
}
