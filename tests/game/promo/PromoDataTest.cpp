// The promotion data file read back through the game's readers, the page
// table built from app.jad, and the string checks behind it.

#include "runtime/constantStrings.h"
#include "tests/game/promo/PromoFixture.h"

#include <random>

namespace {

using datakit::Bytes;
using promo_testing::dot;
using promo_testing::PromoTest;
namespace promo = game::promo;

// Draws a count from 0 to `most`, both ends included, so a list may be empty. Each name is the
// prefix, its index and 0 to 3 trailing 'x'. Because the index is in every name, no two names in
// one list are equal, though their lengths vary.
std::vector<std::string> names(std::mt19937& random, const char* prefix, int most) {
    std::vector<std::string> out;
    int count = std::uniform_int_distribution<int>(0, most)(random);
    for (int i = 0; i < count; ++i)
        out.push_back(prefix + std::to_string(i) + std::string(static_cast<std::size_t>(random() % 4), 'x'));
    return out;
}

// Builds a promotion model whose shape is drawn from the generator. It has 1 to 3 languages, up to
// 4 pages, up to 5 rows in each list, up to 2 extras, and a coin flip each for the extra page and
// the wide glyph rows. Every value is taken from the one generator in a fixed order, so each seed
// gives one model.
datakit::PromoModel randomModel(std::mt19937& random) {
    datakit::PromoModel model;
    model.headerText = "demo";
    int languages = std::uniform_int_distribution<int>(1, 3)(random);
    for (int i = 0; i < languages; ++i)
        model.languages.push_back({"L" + std::to_string(i), {"A", "", "B\xC3\xA9"}, dot(0xFF000000u + i)});
    model.pageNames = names(random, "page", 4);
    model.list0Names = names(random, "row", 5);
    model.list1Names = names(random, "item", 5);
    model.extraNames = names(random, "extra", 2);
    model.extraPage = random() % 2 == 0;
    model.wideGlyphRows = random() % 2 == 0;
    // The font variant follows the wide-row flag, so the reader's glyph settings can be checked
    // against that flag alone.
    model.fontVariant = model.wideGlyphRows ? "WIDE" : "";
    model.font = {dot(0xFFFFFFFF), {{32, 0, 0, 1, 1}}, 32};
    model.screenImages.assign(14, dot(0xFF00FF00));
    // One page picture per page name, so the picture count always matches the page count the
    // reader derives.
    for (std::size_t i = 0; i < model.pageNames.size(); ++i)
        model.pagePictures.push_back(dot(0xFF0000FFu + static_cast<std::uint32_t>(i)));
    model.propertyPicture = dot(0xFF112233);
    model.portalPicture = dot(0xFF445566);
    model.extraPicture = dot(0xFF778899);
    return model;
}

// The archive's index is read once per run, so each model gets a test of its own.
struct PromoModels : PromoTest, ::testing::WithParamInterface<int> {};

// The parameter is both the seed and the round number printed with a failing entry, so a failure
// can be rebuilt from its seed.
TEST_P(PromoModels, ReadBackEqual) {
    std::mt19937 random(static_cast<std::uint32_t>(GetParam()));
    {
        int round = GetParam();
        datakit::PromoModel model = randomModel(random);
        // Writes the model as the promotion file and runs the fixture's set-up over it. The
        // statics checked below are what the game's readers filled in from that file.
        setUp(datakit::writePromo(model));
        game::PromoStatics& statics = game::promoStatics();
        std::vector<std::string> codes;
        for (const datakit::PromoLanguage& language : model.languages)
            codes.push_back(language.code);
        EXPECT_EQ(strings(statics.s_langCodes), codes);
        EXPECT_EQ(strings(statics.s_pageNames), model.pageNames);
        EXPECT_EQ(strings(statics.s_listNames0), model.list0Names);
        EXPECT_EQ(strings(statics.s_listNames1), model.list1Names);
        EXPECT_EQ(strings(statics.s_extraNames), model.extraNames);
        EXPECT_EQ(rt::BoolArray::get(statics.s_dataFlags, 0), model.extraPage);
        // Wide glyph rows give 2, 5 and 12 for these three values; narrow rows give 0, 3 and 6.
        EXPECT_EQ(statics.s_glyphRowWide, model.wideGlyphRows ? 2 : 0);
        EXPECT_EQ(statics.s_glyphColH, model.wideGlyphRows ? 5 : 3);
        EXPECT_EQ(statics.s_fontLineStep, model.wideGlyphRows ? 12 : 6);
        std::int32_t n = static_cast<std::int32_t>(model.pageNames.size());
        // The regular pages plus 4 fixed ones, plus 1 more with the extra page. For example, 3
        // names with the extra page give 3 + 4 + 1 = 8.
        EXPECT_EQ(statics.s_pageCount, n + 4 + (model.extraPage ? 1 : 0));
        // The extra page's step is 9 when it exists and -2 when it does not. The close step moves
        // from 9 to 10 when the extra page is there.
        EXPECT_EQ(statics.s_extraPageStep, model.extraPage ? 9 : -2);
        EXPECT_EQ(statics.s_closeStep, model.extraPage ? 10 : 9);
        // The table is dropped after the header; every entry reads back as written.
        EXPECT_EQ(statics.s_dataOffsets, nullptr);
        // The offset table was dropped after the header was read, so the file is opened again to
        // read the entries.
        ASSERT_TRUE(promo::openDataFile());
        std::vector<Bytes> entries = datakit::promoEntries(model);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            std::span<std::int8_t> read =
                rt::ByteArray::span(promo::readDataEntry(static_cast<std::int32_t>(i)));
            EXPECT_EQ(Bytes(read.begin(), read.end()), entries[i]) << "entry " << i << " of round " << round;
        }
        // An index equal to the entry count is one past the last entry and reads back as null.
        EXPECT_EQ(promo::readDataEntry(static_cast<std::int32_t>(entries.size())), nullptr);
    }
}

// Range excludes its end, so seeds 0 to 15 make 16 separate tests, each with its own archive.
INSTANTIATE_TEST_SUITE_P(Seeds, PromoModels, ::testing::Range(0, 16));

// The file of raw offsets `offsets` (each relative to the table's end) over
// `data`.
Bytes rawFile(const std::vector<std::uint32_t>& offsets, const Bytes& data) {
    // The layout is a little-endian 16-bit count, then that many little-endian 32-bit offsets,
    // then the data. The table therefore ends at byte 2 + 4 × count. Offsets {2, 5, 8} make the
    // table end at 14, so entry 0 spans file bytes 16..19.
    datakit::ByteWriter out;
    out.u16(datakit::ByteOrder::Little, static_cast<std::uint16_t>(offsets.size()));
    for (std::uint32_t offset : offsets)
        out.u32(datakit::ByteOrder::Little, offset);
    out.bytes(data);
    return std::move(out).take();
}

struct EntryCase {
    const char* name;
    std::vector<std::uint32_t> offsets;
    std::int32_t entry;
    // An empty `expected` stands for a missing entry. The span of a null array compares equal to
    // it.
    Bytes expected; // empty: missing
};

struct PromoEntries : PromoTest, ::testing::WithParamInterface<EntryCase> {};

TEST_P(PromoEntries, OnlyEntriesInsideTheFileAreRead) {
    const EntryCase& c = GetParam();
    // The data bytes are 10..17. With offsets {2, 5, 8}, entry 0 is data[2..5) = {12, 13, 14}.
    putArchive({datakit::archiveEntry("promo.bin", rawFile(c.offsets, {10, 11, 12, 13, 14, 15, 16, 17}))});
    ASSERT_TRUE(promo::openDataFile());
    std::span<std::int8_t> read = rt::ByteArray::span(promo::readDataEntry(c.entry));
    EXPECT_EQ(Bytes(read.begin(), read.end()), c.expected);
}

// Each case gives an offset table that opens, so each missing result comes from reading the entry
// and not from opening the file. With offsets {0, 9}, the end 9 lies past the 8 data bytes.
const EntryCase kEntryCases[] = {
    {"entry 0 of three offsets starts at byte 14 + offset 0", {2, 5, 8}, 0, {12, 13, 14}},
    {"the last offset closes the last entry", {2, 5, 8}, 1, {15, 16, 17}},
    {"N offsets close N - 1 entries", {2, 5, 8}, 2, {}},
    {"a count of 1 has no entry", {0}, 0, {}},
    {"equal offsets are an empty entry", {3, 3, 8}, 0, {}},
    {"falling offsets", {5, 2, 8}, 0, {}},
    {"an end past the file", {0, 9}, 0, {}},
    {"an offset beyond 31 bits", {0, 0x80000000u}, 0, {}},
    {"a negative index", {0, 4}, -1, {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, PromoEntries, ::testing::ValuesIn(kEntryCases));

TEST_F(PromoTest, AFileCutInsideItsTableDoesNotOpen) {
    // The count 3 needs 12 table bytes, but only 3 follow it, so opening fails.
    putArchive({datakit::archiveEntry("promo.bin", Bytes{3, 0, 1, 0, 0})});
    EXPECT_FALSE(promo::openDataFile());
}

// A table of `count` offsets (offset i is i * 3 + 1) cut after `bytes` of its
// bytes keeps the whole offsets before the cut; the table is read in chunks,
// so the cuts fall in the first chunk, in a later one and at a chunk's end.
struct TableCut {
    std::int32_t count;
    std::int32_t bytes;
};

class PromoTableCuts : public PromoTest, public ::testing::WithParamInterface<TableCut> {};

// Cuts the file 2 + `bytes` into the file, measured from its start. Only an uncut table opens. The
// offsets array still has `count` slots: slots before the cut hold i × 3 + 1 and the rest hold 0.
// For {5, 14}, bytes / 4 = 3, so the slots read 1, 4, 7, 0, 0.
TEST_P(PromoTableCuts, KeepTheWholeOffsetsBeforeTheCut) {
    const TableCut c = GetParam();
    std::vector<std::uint32_t> offsets;
    for (std::int32_t i = 0; i < c.count; ++i)
        offsets.push_back(static_cast<std::uint32_t>(i * 3 + 1));
    Bytes file = rawFile(offsets, {});
    file.resize(static_cast<std::size_t>(2 + c.bytes));
    putArchive({datakit::archiveEntry("promo.bin", file)});
    EXPECT_EQ(promo::openDataFile(), c.bytes == 4 * c.count);
    game::PromoStatics& statics = game::promoStatics();
    ASSERT_EQ(rt::lengthOf(statics.s_dataOffsets), c.count);
    for (std::int32_t i = 0; i < c.count; ++i)
        ASSERT_EQ(rt::IntArray::get(statics.s_dataOffsets, i), i < c.bytes / 4 ? i * 3 + 1 : 0) << i;
}

// 600 offsets fill 2400 bytes, so only the last case keeps the whole table and opens. The other
// three cut it at different places.
INSTANTIATE_TEST_SUITE_P(Cuts, PromoTableCuts,
                         ::testing::Values(TableCut{5, 14}, TableCut{600, 2050}, TableCut{600, 2048},
                                           TableCut{600, 2400}));

TEST_F(PromoTest, ACutHeaderLeavesThePromotionOff) {
    datakit::PromoModel model;
    model.languages.push_back({"EN", {}, dot(0xFF000000)});
    model.pageNames = {"DUNE"};
    std::vector<Bytes> entries = datakit::promoEntries(model);
    // Page names counted beyond the entry's end.
    entries[0][2 + 2 + 2 + 2 + 2] = 0x7F;
    setUp(datakit::writePromoEntries(entries),
          {{"Vorlax-Promo-Base", "https://a.example/%s"}, {"Vorlax-Promo-Pages", "DUNE=dune"}});
    EXPECT_EQ(game::promoStatics().s_enabled, 0);
    EXPECT_FALSE(promo::isAvailable());
    // A promotion that is off reports -1 from availability(), and isAvailable() is false.
    EXPECT_EQ(promo::availability(), -1);
}

// Three regular pages, list 0 with four rows and list 1 with one row. That gives 3 + 4 = 7 pages.
// Leaving out the languages tests that rule on its own.
datakit::PromoModel tableModel(bool withLanguages = true) {
    datakit::PromoModel model;
    if (withLanguages)
        model.languages.push_back({"EN", {}, dot(0xFF000000)});
    model.pageNames = {"DUNE", "REEF", "PEAK"};
    model.list0Names = {"KART", "BIKE", "PORTAL", "MORE"};
    model.list1Names = {"SOLO"};
    return model;
}

// Pages: 0..2 regular, 3 property, 4 list 0, 5 list 1, 6 portal.
struct TableCase {
    const char* name;
    std::vector<datakit::Property> properties;
    // One address per page. For list page 0 the address is its first row's. `list0Links` holds
    // that list's row addresses up to its row count.
    std::vector<std::string> links; // per page, "" unavailable
    std::vector<std::string> list0Links;
};

const std::string kBase = "https://offers.example/%s";
// The "lang=xx" marker in this base makes every linked regular page get "&page=NN", numbered in
// page order. The featured page is not numbered.
const std::string kLangBase = "https://offers.example/%s?lang=xx";
const std::string kPortal = "https://portal.example/";

const TableCase kTableCases[] = {
    {"no properties", {}, {"", "", "", "", "", "", ""}, {}},
    {"fields into the base; zero and off words switch pages off",
     {{"Vorlax-Promo-Base", "  " + kBase + " "}, {"Vorlax-Promo-Pages", "DUNE=dune;REEF=0;PEAK= off "}},
     {"https://offers.example/dune", "", "", "", "", "", ""},
     {}},
    {"a base with the language marker numbers the linked pages",
     {{"Vorlax-Promo-Base", kLangBase}, {"Vorlax-Promo-Pages", "DUNE=dune;REEF=;PEAK=peak"}},
     {"https://offers.example/dune?lang=xx&page=01", "", "https://offers.example/peak?lang=xx&page=02", "",
      "", "", ""},
     {}},
    {"the property page and the none word",
     {{"Vorlax-Promo-Featured", "https://featured.example/"},
      {"Vorlax-Promo-Base", kBase},
      {"Vorlax-Promo-Pages", "DUNE=none"}},
     {"", "", "", "https://featured.example/", "", "", ""},
     {}},
    {"the portal page needs both the portal address and its field",
     {{"Vorlax-Promo-Portal-Url", kPortal}, {"Vorlax-Promo-Portal", "PORTAL=https://portal.example/here"}},
     {"", "", "", "", "https://portal.example/", "", "https://portal.example/here"},
     {"https://portal.example/"}},
    {"list rows: fields, the portal row, the last row from the portal property",
     {{"Vorlax-Promo-Base", kBase},
      {"Vorlax-Promo-Portal-Url", kPortal},
      {"Vorlax-Promo-List-1", "KART=kart;BIKE=OFF"},
      {"Vorlax-Promo-List-2", "SOLO=solo"},
      {"Vorlax-Promo-Portal", "MORE=x"}},
     {"", "", "", "", "https://offers.example/kart", "", ""},
     {"https://offers.example/kart", "https://portal.example/", "https://portal.example/"}},
};

struct PromoAppJad : PromoTest, ::testing::WithParamInterface<TableCase> {};

TEST_P(PromoAppJad, GivesPagesAndAddresses) {
    {
        const TableCase& c = GetParam();
        setUp(datakit::writePromo(tableModel()), c.properties);
        game::PromoStatics& statics = game::promoStatics();
        ASSERT_EQ(statics.s_pageCount, 7) << c.name;
        std::vector<std::string> links;
        std::int32_t available = 0;
        for (std::int32_t page = 0; page < statics.s_pageCount; ++page) {
            // A list page counts as available by its own flag. What is shown for it is row 0 of
            // that list's links, not the page's link slot.
            bool on = rt::ByteArray::get(statics.s_pageAvailable, page) != 0;
            available += on;
            rt::ObjectArray* list =
                page == statics.s_listPage0
                    ? static_cast<rt::ObjectArray*>(rt::ObjectArray::get(statics.s_listLinks, 0))
                    : nullptr;
            std::string link =
                list && on ? text(static_cast<rt::String*>(rt::ObjectArray::get(list, 0)))
                : on       ? text(static_cast<rt::String*>(rt::ObjectArray::get(statics.s_pageLinks, page)))
                           : "";
            links.push_back(link);
        }
        EXPECT_EQ(links, c.links) << c.name;
        std::vector<std::string> rows =
            strings(static_cast<rt::ObjectArray*>(rt::ObjectArray::get(statics.s_listLinks, 0)));
        // The links array has a slot for every data row. Cutting it to the row count compares only
        // the rows that were filled.
        rows.resize(static_cast<std::size_t>(rt::IntArray::get(statics.s_listRowCounts, 0)));
        EXPECT_EQ(rows, c.list0Links) << c.name;
        // The stored available count must equal the count of set flags, and any available page
        // makes the promotion available.
        EXPECT_EQ(statics.s_availablePageCount, available) << c.name;
        EXPECT_EQ(promo::isAvailable(), available > 0) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PromoAppJad, ::testing::ValuesIn(kTableCases));

// A regular page's address, from its field in one property (as the game's
// set-up reads them) or, with that switch off, from a property of its own;
// the base carries the language, so every linked page is numbered. One
// app.jad serves every case: the archive is read once per test.
TEST_F(PromoTest, APageLinkComesFromItsFieldOrItsOwnProperty) {
    struct Case {
        const char* what;
        bool fieldsInProperty;
        const char16_t* name;
        std::int32_t flags;
        bool propertyPage;
        std::string link; // "" unavailable
        std::int32_t kind, linkPageNumber;
    };
    const Case cases[] = {
        {"a field put into the base", true, u"DUNE", 7, false, "https://offers.example/dune?lang=xx&page=01",
         4, 1},
        {"an off field", true, u"REEF", 7, false, "", 0, 0},
        {"no field", true, u"PEAK", 7, false, "", 0, 0},
        {"the page's own property", false, u"PEAK", 7, false, "https://peak.example/&page=01", 4, 1},
        {"its own property, off, whatever its field says", false, u"DUNE", 7, false, "", 0, 0},
        {"no property of its own: off even when the flags let a missing value through", false, u"REEF", 6,
         false, "", 0, 0},
        {"the property page is not numbered", true, u"DUNE", 7, true, "https://offers.example/dune?lang=xx",
         0, 0},
    };
    // One app.jad serves every case. Page 1 is checked under several names, and readPageLink takes
    // both the page and the name, so the name given decides which field and property are read.
    setUp(datakit::writePromo(tableModel()), {{"Vorlax-Promo-Base", kLangBase},
                                              {"Vorlax-Promo-Pages", "DUNE=dune;REEF= off "},
                                              {"Vorlax-Promo-PEAK", "https://peak.example/"},
                                              {"Vorlax-Promo-DUNE", "0"}});
    game::PromoStatics& statics = game::promoStatics();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the page's link, availability, kind and link number before each call, so no case
        // sees the result of the one before it.
        const std::int32_t page = c.propertyPage ? statics.s_propertyPage : 1;
        rt::Array::setRef(statics.s_pageLinks, page, nullptr);
        rt::ByteArray::set(statics.s_pageAvailable, page, 0);
        rt::IntArray::set(statics.s_pageKinds, page, 0);
        statics.s_linkPageNumber = 0;
        // Switches between reading the page's field from the pages property and reading a property
        // of its own.
        statics.s_fieldsInProperty = c.fieldsInProperty ? 1 : 0;
        promo::readPageLink(page, promo::makeString(c.name), c.flags,
                            promo::constant(rt::constants::kPromoPagesProperty), statics.s_addressBase);
        const bool on = rt::ByteArray::get(statics.s_pageAvailable, page) != 0;
        EXPECT_EQ(on ? text(static_cast<rt::String*>(rt::ObjectArray::get(statics.s_pageLinks, page))) : "",
                  c.link);
        EXPECT_EQ(rt::IntArray::get(statics.s_pageKinds, page), c.kind);
        EXPECT_EQ(statics.s_linkPageNumber, c.linkPageNumber);
    }
}

TEST_F(PromoTest, ListRowsKeepTheirDataRowAndTextIndex) {
    setUp(datakit::writePromo(tableModel()),
          {{"Vorlax-Promo-Base", "https://offers.example/%s"}, {"Vorlax-Promo-List-1", "BIKE=bike"}});
    game::PromoStatics& statics = game::promoStatics();
    // Three pages: b = 2 + 4; list 0's four rows from b + 14; list 1's one row after it.
    EXPECT_EQ(statics.s_fixedTextBase, 6);
    EXPECT_EQ(statics.s_list0FirstText, 20);
    EXPECT_EQ(statics.s_list0LastText, 23);
    EXPECT_EQ(statics.s_list1FirstText, 24);
    EXPECT_EQ(statics.s_list1LastText, 24);
    auto ints = [](rt::Object* array) {
        std::span<std::int32_t> values = rt::IntArray::span(static_cast<rt::IntArray*>(array));
        return std::vector<std::int32_t>(values.begin(), values.end());
    };
    EXPECT_EQ(rt::IntArray::get(statics.s_listRowCounts, 0), 1);
    // Only BIKE is linked, so the single shown row keeps its data row number 1 rather than 0.
    EXPECT_EQ(ints(rt::ObjectArray::get(statics.s_listTexts, 0))[0], 1); // the shown row is data row 1
    // BIKE is data row 1 and gets text index 20 + 1 = 21. Rows that are not shown keep 0.
    EXPECT_EQ(ints(rt::ObjectArray::get(statics.s_listImages, 0)), (std::vector<std::int32_t>{0, 21, 0, 0}))
        << "only a shown row gets its text index";
}

TEST_F(PromoTest, WithoutLanguagesThePromotionStaysOff) {
    setUp(datakit::writePromo(tableModel(false)),
          {{"Vorlax-Promo-Base", "https://offers.example/%s"}, {"Vorlax-Promo-Pages", "DUNE=dune"}});
    // One page is linked, yet the promotion stays off because the model has no languages.
    EXPECT_EQ(game::promoStatics().s_availablePageCount, 1);
    EXPECT_FALSE(promo::isAvailable());
}

// --- The pure string checks ---

const std::u16string kWords[] = {u"NONE", u"OFF", u"0", u"=", u";", u"PORTAL", u"%s"};
// In order: the none word, the off word, zero, the field separator inside a pair, the separator
// between pairs, the portal key and the slot marker.
const promo::PromoWords kPromoWords{kWords[0], kWords[1], kWords[2], kWords[3],
                                    kWords[4], kWords[5], kWords[6]};

TEST(PromoStrings, CheckValueFlags) {
    struct Case {
        std::optional<std::u16string_view> value;
        std::int32_t flags;
        bool passes;
    };
    // As the cases show, flag 1 rejects a missing or blank value, flag 2 rejects the none word in
    // any case around spaces, and flag 4 rejects off and zero. For example, "0" passes with 3,
    // which lacks 4. A value such as "x" passes every flag.
    const Case cases[] = {
        {std::nullopt, 6, true}, {std::nullopt, 7, false}, {u"   ", 1, false}, {u"   ", 6, true},
        {u" none ", 2, false},   {u"None", 5, true},       {u"off", 4, false}, {u" 0", 4, false},
        {u"0", 3, true},         {u"x", 7, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(promo::checkValue(c.value, c.flags, kPromoWords), c.passes)
            << (c.value ? std::string(c.value->begin(), c.value->end()) : "null") << " flags " << c.flags;
    }
}

TEST(PromoStrings, LookupFieldCases) {
    struct Case {
        std::u16string_view text;
        std::u16string_view key;
        std::u16string_view pattern;
        std::u16string_view expected;
    };
    // The first "%s" of the trimmed pattern takes the trimmed value, and later markers stay as
    // they are. A pattern without a marker is returned unchanged. An empty, zero or off value
    // gives "". A none value comes back as itself, and so does the portal key's value, whatever
    // the pattern.
    const Case cases[] = {
        {u"A=a;B=b", u"B", u"http://x.example/%s", u"http://x.example/b"},
        {u"A=a;B= b ;C=c", u"B", u"  p/%s/%s ", u"p/b/%s"},
        {u"A=a", u"A", u"no slot", u"no slot"},
        {u"A a;B=b", u"A", u"p/%s", u""},
        {u"A a;A=b", u"A", u"p/%s", u"p/b"},
        {u"BA=x;A=a", u"A", u"p/%s", u"p/x"},
        {u"A=", u"A", u"p/%s", u""},
        {u"A=0", u"A", u"p/%s", u""},
        {u"A=Off", u"A", u"p/%s", u""},
        {u"A=none", u"A", u"p/%s", u"none"},
        {u"A=NoNe", u"A", u"p/%s", u"NoNe"},
        {u"PORTAL=http://p.example", u"PORTAL", u"base", u"http://p.example"},
        {u"A=a", u"A", u"   ", u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(promo::lookupField(c.text, c.key, c.pattern, kPromoWords), c.expected)
            << std::string(c.text.begin(), c.text.end());
    }
    // A missing text finds no field and gives "".
    EXPECT_EQ(promo::lookupField(std::nullopt, u"A", u"p", kPromoWords), u"");
}

TEST(PromoStrings, LanguageGoesIntoTheAddress) {
    struct Case {
        std::u16string_view address;
        std::u16string_view expected;
    };
    // The text after the marker, up to the next '&' or the end, is replaced with the language.
    // Without a marker, the marker and the language are added at the end.
    const Case cases[] = {
        {u"https://a.example/x?lang=xx&page=01", u"https://a.example/x?lang=EN&page=01"},
        {u"https://a.example/x?lang=x", u"https://a.example/x?lang=EN"},
        {u"https://a.example/x?lang=", u"https://a.example/x?lang=EN"},
        {u"https://a.example/x", u"https://a.example/xlang=EN"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(promo::putLanguage(c.address, u"lang=", u"EN"), c.expected);
}

} // namespace

namespace {

// The demo set's offers: PEAK is switched off; the two other pages, the
// featured page, both lists and the portal are on, all under ".example".
TEST_F(PromoTest, TheDemoOffersItsPages) {
    // Runs the promotion set-up on the demo model with the demo set's properties.
    setUp(datakit::writePromo(mkdata::demoPromoModel()), mkdata::demoPromoProperties());
    game::PromoStatics& statics = game::promoStatics();
    std::vector<int> available;
    for (std::int32_t page = 0; page < statics.s_pageCount; ++page)
        available.push_back(rt::ByteArray::get(statics.s_pageAvailable, page));
    // Seven pages in the same layout as the table model: only the third regular page is off.
    EXPECT_EQ(available, (std::vector<int>{1, 1, 0, 1, 1, 1, 1}));
    // The first two regular pages, the featured page and the portal page each have an address
    // under ".example/".
    for (std::int32_t page : {0, 1, 3, 6}) {
        std::string link = text(static_cast<rt::String*>(rt::ObjectArray::get(statics.s_pageLinks, page)));
        EXPECT_NE(link.find(".example/"), std::string::npos) << link;
    }
    EXPECT_TRUE(promo::isAvailable());
}

} // namespace
