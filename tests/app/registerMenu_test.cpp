// The register menu: its items for each register by what the register allows,
// the first 10 registers only, their command numbers and order; and which
// registers the object under the pointer shows.
#include <gtest/gtest.h>

#include "app/registerMenu.h"
#include "app/screenPainter.h"
#include "registers/register.h"
#include "station/screen.h"
#include "support/stationFixture.h"
#include "users/securitySettings.h"

namespace korval {
namespace {

// Declares four registers with different options, then R0 to R11 with none, so that a list of more
// than ten registers can be built.
std::string registerDeclarations() {
    std::string text =
        "ANALOG_REG VOLTS\n  TITLE \"Tension\"\n  SET_LIMITS YES\nEND\n"
        "BISTATE_REG DOOR\n  SET_DELAY YES\n  SET_TITLE YES\nEND\n"
        "BISTATE_REG FIXED\n  MASK NO\nEND\n"
        "BISTATE_REG FLIP\n  MASK NO\n  SET_POLARITY YES\nEND\n";
    // Each R register only gets its mask item, so every item in the ten-register test comes from
    // the mask range.
    for (int i = 0; i < 12; ++i) text += "BISTATE_REG R" + std::to_string(i) + "\nEND\n";
    return text;
}

class registerMenu : public test::stationFixture {
protected:
    void SetUp() override {
        // The rectangle is declared after the label and overlaps it at (10, 10) to (30, 30). The
        // indicator below is visible only from the SUPERVISOR level.
        const std::string screen =
            "SCREEN MAIN\n  BOUNDS 0, 0, 99, 99\n"
            "  LABEL\n    BOUNDS 0, 0, 50, 20\n    REGISTER VOLTS\n  END\n"
            "  RECTANGLE\n    BOUNDS 10, 10, 30, 30\n  END\n"
            "  ANALOG_IND\n    BOUNDS 0, 40, 50, 60\n    REGISTER VOLTS\n    USER_LEVEL SUPERVISOR\n  END\n"
            "END\n";
        ASSERT_EQ(load(registerDeclarations() + screen).code, gloadCode::ok);
    }
    gregister* reg(const std::string& name) { return station->registers().find(gstr(name)); }
};

TEST_F(registerMenu, eachRegisterOffersTheOperationsItAllowsUnderItsDisplayName) {
    std::vector<std::pair<int, std::string>> shown;
    for (const gregisterMenuItem& item : registerMenuItems({reg("VOLTS"), reg("DOOR"), reg("FIXED"), reg("FLIP")})) {
        shown.emplace_back(item.command, item.text.toStdString());
    }
    // The last register's group comes first (FIXED, with MASK NO, has none); within
    // a group the table's order; each number is its range's first plus the index.
    // A polarity alone is changed in the delay's dialog.
    const std::vector<std::pair<int, std::string>> expected = {
        {32847, "Modifier délai de réaction de FLIP..."},
        {32855, "Masquer DOOR"},
        {32845, "Modifier délai de réaction de DOOR..."},
        {32875, "Configurer DOOR..."},
        {32854, "Masquer Tension"},
        {32824, "Calibrer Tension..."},
        {32834, "Modifier limites de Tension..."},
    };
    EXPECT_EQ(shown, expected);
}

TEST_F(registerMenu, aMaskedRegisterOffersToUnmaskIt) {
    // Changes the mask quietly, so the menu is built with DOOR already masked.
    reg("DOOR")->setMasked(true, gflagChange::quiet);
    const std::vector<gregisterMenuItem> items = registerMenuItems({reg("DOOR")});
    ASSERT_FALSE(items.empty());
    // With DOOR at index 0, the unmask item takes the first number of its own range, 32864.
    EXPECT_EQ(items[0].command, 32864);
    EXPECT_EQ(items[0].text.toStdString(), "Démasquer DOOR");
}

TEST_F(registerMenu, onlyTheFirstTenRegistersGetItemsEachWithItsOwnNumbers) {
    std::vector<gregister*> registers;
    for (int i = 0; i < 12; ++i) registers.push_back(reg("R" + std::to_string(i)));
    const std::vector<gregisterMenuItem> items = registerMenuItems(registers);
    // Registers beyond the tenth get no items at all.
    ASSERT_EQ(items.size(), 10u);
    for (size_t i = 0; i < items.size(); ++i) {
        // Items come out last register first, so item 0 belongs to index 9, with command 32854 + 9
        // = 32863, and the last item belongs to index 0.
        const int index = 9 - int(i);
        EXPECT_EQ(items[i].registerIndex, index);
        EXPECT_EQ(items[i].command, 32854 + index);
        EXPECT_EQ(items[i].target, registers[size_t(index)]);
    }
}

TEST_F(registerMenu, theTopmostVisibleObjectUnderThePointerGivesTheRegisters) {
    const gprivilegeLevels levels(*settings);
    const gscreen& screen = *station->screens().find(gstr("MAIN"));
    auto at = [&](int x, int y, int32_t level) { return registersAt(screen, QPoint(x, y), {level, levels}); };
    // (5, 5) is inside the label but outside the rectangle, so the label's register is returned.
    EXPECT_EQ(at(5, 5, 1), std::vector<gregister*>{reg("VOLTS")}) << "the label";
    // At (20, 20) the rectangle covers the label, and since it shows no register the result is
    // empty rather than falling through to the label.
    EXPECT_TRUE(at(20, 20, 1).empty()) << "the rectangle above it shows no register";
    EXPECT_TRUE(at(20, 50, 1).empty()) << "an indicator the operator does not see";
    // At level 3 the SUPERVISOR indicator is visible, so the same point now gives VOLTS.
    EXPECT_EQ(at(20, 50, 3), std::vector<gregister*>{reg("VOLTS")});
    // (80, 80) is inside the screen but outside every object.
    EXPECT_TRUE(at(80, 80, 4).empty());
}

}  // namespace
}  // namespace korval
