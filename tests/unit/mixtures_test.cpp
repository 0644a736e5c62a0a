// The unassigned-moles mixture: the slice it appends to the assignment list,
// the compounds it turns into mixture-assigned ones, and the capacity stop.
#include "assign/mixtures.h"

#include <gtest/gtest.h>

#include "common/system/run_end.h"
#include "tests/capture_console.h"

namespace assign {
namespace {

using common::Name16;

// Fields not set here keep the defaults of Compound, so a compound that needs a slice has to get
// its first and last from the caller.
Compound compound(std::string_view name, float mw, CompoundClass klass) {
  Compound c;
  c.name = Name16(name);
  c.mw = mw;
  c.klass = klass;
  return c;
}

// Leaves four compounds, one assignment entry and a NOASN profile already begun, so a test can
// adjust p and go straight to store_or_build.
struct NoasnFixture : ::testing::Test {
  void SetUp() override {
    // ETHENE with its own slice.
    Compound ethene = compound("ETHENE", 28.054f, CompoundClass::kAssigned);
    // Both ends of a slice are inclusive: 0 to 0 is one entry, the one appended below at index 0.
    ethene.first = 0;
    ethene.last = 0;
    compounds.append(ethene);
    compounds.append(compound("STYRENE", 104.152f, CompoundClass::kUnassigned));
    compounds.append(compound("SOOT", 0.0f, CompoundClass::kNonVolatile));
    compounds.append(compound("ISOPRENE", 68.119f, CompoundClass::kUnassigned));
    assignments.append_or_stop({0, 1.0f, 1.0f}, console);

    // A NOASN profile after normalisation: two model species, some
    // non-volatile mass.
    p.name = Name16("NOASN");
    p.name_length = 5;
    // The mass fractions 0.6 and 0.3 make up 1 with the non-volatile 0.1. The splits add up to
    // 0.03, not to total_moles, so dividing by their sum instead of by total_moles would show in
    // the yields.
    p.species = {{4, 0.02f, 0.6f}, {5, 0.01f, 0.3f}};
    p.nv_frc = 0.1f;
    p.total_moles = 0.04f;
    // Has to come before store_or_build; the file name given here is the one unassigned_file()
    // reports later.
    mixtures.begin_profile(p.name, "noasn.dat");
  }

  MechanismTables tables;
  // References into tables, which must therefore be declared before them.
  CompoundTable& compounds = tables.compounds;
  AssignmentList& assignments = tables.assignments;
  common::CaptureConsole console;
  Mixtures mixtures;
  ProfileFigures p;
};

TEST_F(NoasnFixture, EveryUnassignedCompoundSharesOneSliceOfTheMixture) {
  mixtures.store_or_build(p, tables, console);

  EXPECT_EQ(p.msg, ",[b]");
  EXPECT_EQ(mixtures.unassigned_state(), Mixtures::Unassigned::kApplied);
  EXPECT_EQ(mixtures.unassigned_file(), "noasn.dat");
  EXPECT_EQ(console.stdout_text,
            " WARNING: NOASN NOA,NV,UNK =   0.0000000      0.10000000       0.0000000    \r\n");

  // Yield: split factor over the mixture's total moles; mass weight: its
  // mass fraction.
  ASSERT_EQ(assignments.size(), 3);
  EXPECT_EQ(assignments[1].species, 4);
  // 0.02 / 0.04 gives a yield of 0.5, and the second species gets 0.25. The expected values repeat
  // the float division, so exact comparison holds.
  EXPECT_EQ(assignments[1].yield, 0.02f / 0.04f);
  EXPECT_EQ(assignments[1].mass_weight, 0.6f);
  EXPECT_EQ(assignments[2].species, 5);
  EXPECT_EQ(assignments[2].yield, 0.01f / 0.04f);
  EXPECT_EQ(assignments[2].mass_weight, 0.3f);

  // STYRENE and ISOPRENE both point at entries 1 to 2, since entry 0 belongs to ETHENE; the
  // mixture's entries are stored once however many compounds use them.
  for (int i : {1, 3}) {
    EXPECT_EQ(compounds[i].klass, CompoundClass::kMixtureAssigned) << i;
    EXPECT_EQ(compounds[i].first, 1) << i;
    EXPECT_EQ(compounds[i].last, 2) << i;
  }
  EXPECT_EQ(compounds[0].klass, CompoundClass::kAssigned);
  EXPECT_EQ(compounds[0].last, 0);
  EXPECT_EQ(compounds[2].klass, CompoundClass::kNonVolatile);
}

TEST_F(NoasnFixture, NoMolesLeavesTheUnassignedCompoundsAlone) {
  p.species = {{4, 0.0f, 0.0f}};
  p.total_moles = 0.0f;
  mixtures.store_or_build(p, tables, console);

  // The state moves on to kApplied even though nothing was appended.
  EXPECT_EQ(mixtures.unassigned_state(), Mixtures::Unassigned::kApplied);
  EXPECT_EQ(assignments.size(), 1);
  EXPECT_EQ(compounds[1].klass, CompoundClass::kUnassigned);
  EXPECT_EQ(compounds[3].klass, CompoundClass::kUnassigned);
  EXPECT_NE(
      console.stdout_text.find(" WARNING: NOASN mixture has no moles; no assignment made\r\n"),
      std::string::npos);
}

TEST_F(NoasnFixture, FillingTheAssignmentListStopsTheRun) {
  // Room for one more entry: the mixture needs two.
  while (assignments.size() < kMaxAssignments - 1)
    assignments.append_or_stop({0, 1.0f, 1.0f}, console);
  // The stop arrives as a thrown common::Failure, which lets the test look at the list and the
  // console afterwards.
  try {
    mixtures.store_or_build(p, tables, console);
    FAIL() << "no stop";
  } catch (const common::Failure& end) {
    EXPECT_EQ(end.status, common::ExitStatus::kFailure);
  }
  EXPECT_EQ(console.stderr_text, "STOP INCREASE MAXASN\r\n");
  // The first of the two entries went in before the stop, and it is not taken back out.
  EXPECT_EQ(assignments.size(), kMaxAssignments);
}

TEST(UnknownMixture, ProfileWithoutMassKeepsThePreviousMixtureAndStates) {
  Mixtures m;
  m.begin_profile(Name16("UNKN"), "first.dat");
  ProfileFigures unkn;
  unkn.species = {{2, 0.5f, 1.0f}};
  unkn.asn_frc = 1.0f;
  MechanismTables tables;
  common::CaptureConsole console;
  SpeciesListIndex index(10);
  m.store_or_build(unkn, tables, console);
  m.apply(unkn, index);
  ASSERT_EQ(m.unknown_state(), Mixtures::Unknown::kAvailable);

  // Beginning a second UNKN profile moves the state back to kBeingRead; profile_without_mass has
  // to undo that and leave the first file's name in place.
  m.begin_profile(Name16("UNKN"), "second.dat");
  EXPECT_EQ(m.unknown_state(), Mixtures::Unknown::kBeingRead);
  m.profile_without_mass();
  EXPECT_EQ(m.unknown_state(), Mixtures::Unknown::kAvailable);
  EXPECT_EQ(m.unknown_file(), "first.dat");

  // The next profile is an ordinary one and receives the first mixture.
  ProfileFigures p;
  m.begin_profile(Name16("P1"), "");
  p.unk_frc = 0.25f;
  m.store_or_build(p, tables, console);
  m.apply(p, index);
  EXPECT_EQ(p.msg, ",[c]");
  // The sign of unk_frc is flipped once the mixture has been applied, while its size moves to
  // asn_frc. The mixture's figures are scaled by 0.25: split 0.5 becomes 0.125 and mass 1.0
  // becomes 0.25.
  EXPECT_EQ(p.unk_frc, -0.25f);
  EXPECT_EQ(p.asn_frc, 0.25f);
  ASSERT_EQ(p.species.size(), 1u);
  EXPECT_EQ(p.species[0].species, 2);
  EXPECT_EQ(p.species[0].split, 0.125f);
  EXPECT_EQ(p.species[0].mass, 0.25f);
  // apply ran twice, but the call for the UNKN profile itself does not count as a use.
  EXPECT_EQ(m.unknown_use_count(), 1);
}

#ifndef NDEBUG
// A debug build stops a mixture profile that would change what a pool's
// workers read before the pool has settled; other profiles pass.
TEST(MixturesReadByPool, AMixtureProfileBeforeThePoolSettledStopsADebugBuild) {
  Mixtures mixtures;
  mixtures.set_read_by_pool(true);
  mixtures.begin_profile(Name16("P1"), "in.txt");
  // EXPECT_DEATH runs its statement in a child process, so mixtures is unchanged here and the same
  // object can begin UNKN normally once the flag is cleared.
  EXPECT_DEATH(mixtures.begin_profile(Name16("UNKN"), "in.txt"), "before the pool settled");
  EXPECT_DEATH(mixtures.begin_profile(Name16("NOASN"), "in.txt"), "before the pool settled");
  mixtures.set_read_by_pool(false);
  mixtures.begin_profile(Name16("UNKN"), "in.txt");
  EXPECT_EQ(mixtures.unknown_state(), Mixtures::Unknown::kBeingRead);
}
#endif

}  // namespace
}  // namespace assign
