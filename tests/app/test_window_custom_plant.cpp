#include "tests/app/AppTestSupport.h"

#include "app/BevelPanel.h"
#include "app/CustomPlantDialog.h"
#include "cli/SimRun.h"
#include "engine/PlantTable.h"
#include "experiment/ExperimentFile.h"
#include "output/ExportInputs.h"
#include "output/ExportTargets.h"

#include <QButtonGroup>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <cstdio>
#include <cstring>

namespace kavlon::test {
namespace {

// kavlon-sim's x column (the third) for these options, one value a tick.
std::vector<Real> SimulatedX(const std::vector<std::string> &args)
{
    const sim::ParseResult parsed = sim::ParseArguments(args);
    EXPECT_TRUE(parsed.ok()) << parsed.error;
    std::FILE *f = std::tmpfile();
    EXPECT_TRUE(sim::RunSimulation(parsed.options, f));
    std::rewind(f);
    std::vector<Real> x;
    char line[4096];
    for (bool header = true; std::fgets(line, sizeof line, f); header = false)
        if (!header)
            x.push_back(std::strtold(std::strchr(std::strchr(line, ',') + 1, ',') + 1, nullptr));
    std::fclose(f);
    return x;
}

const std::vector<std::string> LabRig = {"--plant", "X",    "--ks",       "2",    "--t1",
                                         "20",      "--t2", "5",          "--t3", "0",
                                         "--tt",    "4",    "--model-t2", "6"};

class CustomPlantTest : public TempStoreTest {
protected:
    CustomPlantDialog &OpenDialog()
    {
        Item("EigeneStrecke")->trigger();
        CustomPlantDialog *d = Window().CustomPlantCommands().Dialog();
        EXPECT_NE(d, nullptr);
        return *d;
    }
    void Type(CustomPlantDialog &d, CustomValue which, double v) { d.Box(which)->setValue(v); }
    QString PlantTitle() { return Get<BevelPanel>("RegelstreckeLabelPanel")->Caption(); }
};

// The teacher builds the lab rig in the dialog: the preview is the plant's
// step response as kavlon-sim computes it, a model value follows its plant
// value until detuned, and OK runs the loop on exactly these values, with
// the title, the option and the help of the custom plant; the values
// outlive the program.
TEST_F(CustomPlantTest, TheDialogBuildsThePlantTheLoopRuns)
{
    TKavlonMain &win = ShownWindow(1000, 700);
    CustomPlantDialog &d = OpenDialog();
    EXPECT_TRUE(Item("PT3Prozess")->isChecked()) << "opening chooses nothing";
    EXPECT_FALSE(d.ModelGroup()->isEnabled()) << "no dead time, no model";
    for (const auto &[which, v] : {std::pair{CustomValue::Ks, 2.0},
                                   {CustomValue::T1, 20.0},
                                   {CustomValue::T2, 5.0},
                                   {CustomValue::T3, 0.0},
                                   {CustomValue::Tt, 4.0}})
        Type(d, which, v);
    EXPECT_TRUE(d.ModelGroup()->isEnabled());
    EXPECT_EQ(d.Box(CustomValue::ModelT1)->value(), 20.0) << "the model follows its twin";
    Type(d, CustomValue::ModelT2, 6);
    Type(d, CustomValue::T2, 7); // a detuned model value stays
    EXPECT_EQ(d.Box(CustomValue::ModelT2)->value(), 6.0);
    Type(d, CustomValue::T2, 5);

    std::vector<std::string> manual = LabRig;
    manual.insert(manual.end(), {"--mode", "hand", "--y", "50", "--ticks", "300"});
    EXPECT_EQ(d.Preview(), SimulatedX(manual));

    QTest::mouseClick(d.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok),
                      Qt::LeftButton);
    const LoopState &loop = win.Loop();
    EXPECT_EQ(loop.PlantIndex, CustomPlantIndex);
    EXPECT_EQ(PlantTitle(), QStringLiteral("Eigene Strecke: Ks = 2, PT2 (20 s, 5 s), Tt = 4 s"));
    EXPECT_EQ(win.PlantHelpContext(), 1108);
    EXPECT_TRUE(Item("EigeneStrecke")->isChecked());
    EXPECT_EQ(Get<QToolButton>("StreckeAButton")->group()->checkedButton(), nullptr);
    EXPECT_EQ(Get<QLabel>("OptionLabel")->text(), QStringLiteral("TotK"));
    EXPECT_TRUE(Get<QWidget>("OptionOnButton")->isEnabled());

    // TotK on from the start: the window's ticks are kavlon-sim's.
    QTest::mouseClick(Get<QRadioButton>("OptionOnButton"), Qt::LeftButton);
    std::vector<std::string> controlled = LabRig;
    controlled.insert(controlled.end(), {"--option", "on", "--ticks", "400"});
    const std::vector<Real> expected = SimulatedX(controlled);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        win.ActionOnTimer();
        ASSERT_EQ(win.Loop().x, expected[i]) << "tick " << i + 1;
    }
    // The picture names the plant as its title panel does.
    QGuiApplication::clipboard()->clear();
    Item("Copy")->trigger();
    EXPECT_TRUE(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32)
                == RenderClipboardPicture(ExportInputsFromState(win.Loop(), win.Charts(),
                                                                win.PrintInColor(),
                                                                QLocale().decimalPoint()))
                       .convertToFormat(QImage::Format_RGB32));
    ClickTool("StreckeBButton");
    EXPECT_EQ(PlantTitle(), QStringLiteral("PT3 - Regelstrecke mit Totzeit"));
    EXPECT_FALSE(Item("EigeneStrecke")->isChecked());

    const CustomPlantParameters built = loop.Custom;
    window_.reset();
    EXPECT_EQ(Window().Loop().Custom, built) << "kept in the store";
    EXPECT_EQ(Window().Loop().PlantIndex, 0) << "the window starts with A";
}

TEST_F(CustomPlantTest, CancelChangesNothingAndTheOptionNeedsADeadTime)
{
    TKavlonMain &win = Window();
    CustomPlantDialog &d = OpenDialog();
    Type(d, CustomValue::Ks, 5);
    d.reject();
    EXPECT_EQ(win.Loop().PlantIndex, 0);
    EXPECT_EQ(win.Loop().Custom, CustomPlantParameters{});

    // Without a dead time there is nothing to compensate.
    win.CustomPlantCommands().Take(CustomPlantParameters{});
    EXPECT_EQ(PlantTitle(), QStringLiteral("Eigene Strecke: PT3 (7 s, 9 s, 12 s)"));
    EXPECT_FALSE(Get<QWidget>("OptionOnButton")->isEnabled());
}

TEST_F(CustomPlantTest, AnExperimentFileSelectsTheCustomPlant)
{
    TKavlonMain &win = ShownWindow(1000, 700);
    // A dialog left open follows the file's values.
    CustomPlantDialog &open = OpenDialog();
    ASSERT_TRUE(win.ExperimentCommands().Load(
        QStringLiteral(KAVLON_SOURCE_EXPERIMENTS_DIR "/X_Integral_Totzeit.kversuch")));
    EXPECT_EQ(open.Values(), win.Loop().Custom);
    EXPECT_EQ(win.Loop().PlantIndex, CustomPlantIndex);
    EXPECT_EQ(PlantTitle(), QStringLiteral("Eigene Strecke: I (Ti = 20 s), PT1 (10 s), Tt = 8 s"));
    EXPECT_TRUE(Item("EigeneStrecke")->isChecked());
    // The dialog opens with the file's values, and saving the settings as an
    // experiment keeps them.
    EXPECT_EQ(OpenDialog().Values(), win.Loop().Custom);
    const QString path = dir_.path() + QStringLiteral("/eigene.kversuch");
    ASSERT_TRUE(win.ExperimentCommands().Save(path));
    const ExperimentReadResult saved = ReadExperimentFile(QFile::encodeName(path).toStdString());
    ASSERT_TRUE(saved.ok()) << saved.error;
    EXPECT_EQ(saved.experiment.settings.plant, CustomPlantIndex);
    EXPECT_EQ(ResolveCustomPlant(saved.experiment.settings.custom), win.Loop().Custom);
}

// A stored value that is no number or lies off its range or grid takes its
// default; a model value then that of its plant twin.
TEST_F(CustomPlantTest, DamagedStoredValuesFallBack)
{
    const struct {
        const char *key, *stored;
        CustomValue which;
        Real inForce;
    } rows[] = {
        {"EigeneStrecke/Ks", "2.5", CustomValue::Ks, 2.5L},
        {"EigeneStrecke/T1", "abc", CustomValue::T1, 7},
        {"EigeneStrecke/T2", "15", CustomValue::T2, 15},
        {"EigeneStrecke/T3", "250", CustomValue::T3, 12},
        {"EigeneStrecke/Ti", "2.5", CustomValue::Ti, 0},
        {"EigeneStrecke/Tt", "-3", CustomValue::Tt, 0},
        {"EigeneStrecke/Modell_Ks", "2.55", CustomValue::ModelKs, 2.5L},
        {"EigeneStrecke/Modell_T2", "", CustomValue::ModelT2, 15},
        {"EigeneStrecke/Modell_T4", "9", CustomValue::ModelT4, 9},
    };
    for (const auto &r : rows)
        Preset(r.key, QString::fromLatin1(r.stored));
    const CustomPlantParameters p = Window().Loop().Custom;
    for (const auto &r : rows)
        EXPECT_EQ(ValueOf(p, r.which), r.inForce) << r.key << "=" << r.stored;
}

} // namespace
} // namespace kavlon::test
