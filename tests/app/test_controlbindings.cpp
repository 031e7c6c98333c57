#include "app/controlbindings.h"

#include "settings/settingschema.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace qel {
namespace {

// One binding for each row of the schema, of the row's kind, in reverse order:
// the table's order is the schema's whatever order the bindings come in.
std::vector<ControlBinding> everyKey()
{
    std::vector<ControlBinding> bindings;
    for (const schema::Setting& row : schema::settings())
        bindings.push_back({QLatin1String(row.key), row.kind, {}, {}});
    std::ranges::reverse(bindings);
    return bindings;
}

std::string failureOf(std::vector<ControlBinding> bindings)
{
    try {
        ControlBindings table(std::move(bindings));
    } catch (const std::logic_error& error) {
        return error.what();
    }
    return {};
}

TEST(ControlBindings, BindingEverySchemaKeyGivesTheSaveOrder)
{
    const ControlBindings table(everyKey());
    EXPECT_EQ(table.keys(), schema::savedKeys());
    EXPECT_EQ(table.at(QStringLiteral("VolSlider")).kind, schema::Kind::Slider);
    EXPECT_THROW(table.at(schema::KivuPath), std::out_of_range);
}

TEST(ControlBindings, ATableThatDisagreesWithTheSchemaFailsAtConstruction)
{
    struct Case {
        const char* name;
        std::function<void(std::vector<ControlBinding>&)> change;
        const char* said; // what the failure names
    };
    const auto find = [](std::vector<ControlBinding>& bindings, const char* key) {
        return std::ranges::find(bindings, QLatin1String(key), &ControlBinding::key);
    };
    const Case cases[] = {
        {"a schema key without a control", [&](auto& b) { b.erase(find(b, "TModes")); },
         "no control for: TModes"},
        {"a key the schema lacks",
         [](auto& b) {
             b.push_back({QStringLiteral("Ext8"), schema::Kind::Option, {}, {}});
         },
         "not in the schema: Ext8"},
        {"a stored folder bound to a control",
         [](auto& b) {
             b.push_back({schema::RTSPath, schema::Kind::Text, {}, {}});
         },
         "not in the schema: RTSPath"},
        {"a key bound twice", [](auto& b) { b.push_back(b.front()); }, "bound twice: Ext7"},
        {"a control of another kind", [&](auto& b) { find(b, "LastPath")->kind = schema::Kind::Text; },
         "another kind of control for: LastPath"},
        {"a key in another case", [&](auto& b) { find(b, "CRC")->key = QStringLiteral("Crc"); },
         "no control for: CRC"},
    };
    for (const Case& c : cases) {
        std::vector<ControlBinding> bindings = everyKey();
        c.change(bindings);
        EXPECT_NE(failureOf(std::move(bindings)).find(c.said), std::string::npos) << c.name;
    }
}

} // namespace
} // namespace qel
