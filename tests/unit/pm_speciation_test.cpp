// The PM steps on small profiles made by hand, each pinning one rule; the
// expected fractions are worked out in the comments.
#include "smokeset/pm_speciation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace smokeset::pm {
namespace {

using Expected = std::vector<std::pair<std::string, double>>;

// Tables of the shape EPA's have, cut down: Fe (ratio 0.5) and Ca and Na
// (element and ion, 0.4 and 0.3) for the oxygen; one sector row of
// volatility bins per sector used.
RunTables tables_for(Scheme scheme, Model model, RunType run) {
  RunTables t;
  t.scheme = scheme;
  t.model = model;
  t.run = run;
  t.oxygen_ratios = {
      {488, "Fe", 0.5}, {329, "Ca", 0.4}, {2303, "Ca", 0.4}, {696, "Na", 0.3}, {785, "Na", 0.3}};
  const std::vector<MappingRow> common = {{797, "PEC"},  {699, "PSO4"}, {613, "PNO3"},
                                          {784, "PNH4"}, {337, "PCL"},  {2668, "PH2O"}};
  t.mapping = common;
  if (model == Model::kCamx) {
    t.mapping.insert(t.mapping.end(),
                     {{626, "POC"}, {2669, "PNCOM"}, {785, "NA"}, {0, "FPRM"}, {0, "FCRS"}});
  } else if (scheme == Scheme::kAe6) {
    t.mapping.insert(
        t.mapping.end(),
        {{626, "POC"}, {2669, "PNCOM"}, {488, "PFE"}, {2303, "PCA"}, {785, "PNA"}, {0, "PMOTHR"}});
  } else if (scheme == Scheme::kGc) {
    t.mapping.insert(
        t.mapping.end(),
        {{626, "OC"}, {2669, "PNCOM"}, {488, "pFe"}, {2303, "PCA"}, {785, "PNA"}, {0, "PMOTHR"}});
  } else if (scheme == Scheme::kCr1) {
    t.mapping.insert(t.mapping.end(), {{488, "PFE"}, {0, "PMOTHR"}, {3394, "ROCN2ALK"}});
  } else {
    t.mapping.insert(t.mapping.end(), {{488, "PFE"}, {0, "PMOTHR"}, {3394, "AROCN2ALK"}});
  }
  t.poa = {{626, {PoaClass::kOc, std::nullopt}},
           {2669, {PoaClass::kNcom, std::nullopt}},
           {3249, {PoaClass::kOc, -2}},
           {3254, {PoaClass::kNcom, -2}},
           {3394, {PoaClass::kOm, -2}}};
  // N2ALK .1, N1ALK .2, P0ALK .3, P1ALK .2, P2ALK .1, N2OXY8 .05, P0OXY2 .05.
  VolatilityRow row{};
  row[0] = 0.1;
  row[1] = 0.2;
  row[2] = 0.3;
  row[3] = 0.2;
  row[4] = 0.1;
  row[5] = 0.05;
  row[12] = 0.05;
  for (const char* level2 : {"Industrial", "Mobile; Onroad", "Biomass Burning", "Dust"}) {
    t.volatility[volatility_key("Combustion", level2)] = row;
    t.volatility[volatility_key("Geological", level2)] = row;
  }
  t.fcrs_profiles = {"DUST1"};
  if (run == RunType::kIntegrateTom) {
    t.toxics =
        model == Model::kCmaq
            ? std::unordered_set<int>{797, 699, 613, 784, 488, 2303, 329, 785, 696, 337, 795, 2668}
            : std::unordered_set<int>{797, 699, 613, 784, 785, 696, 337, 795, 2668};
  } else if (run == RunType::kIntegrateResidPm) {
    t.toxics = {797, 699, 626, 2669};
  }
  index_tables(t);
  return t;
}

Profile profile(std::string code, ProfileType type, std::string level1, std::string level2,
                std::vector<SpeciesWeight> weights, std::optional<double> ratio = std::nullopt) {
  return {std::move(code), type, std::move(level1), std::move(level2), ratio, std::move(weights)};
}

Profile pm(std::string level1, std::string level2, std::vector<SpeciesWeight> weights,
           std::string code = "P1") {
  return profile(std::move(code), ProfileType::kPm, std::move(level1), std::move(level2),
                 std::move(weights));
}

void expect_speciation(const Profile& p, const RunTables& t, const Expected& expected) {
  SpeciesWeights work;
  const ModelSpeciesValues got = speciate_profile(p, t, work);
  ASSERT_EQ(got.size(), expected.size()) << p.code;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(got[i].name, expected[i].first) << p.code;
    EXPECT_NEAR(got[i].fraction, expected[i].second, 1e-12) << p.code << " " << got[i].name;
  }
}

TEST(PmReady, IonsZeroTheirElementsAndAnElementStandsInForAMissingIon) {
  // OC 10, Ca++ 2, Ca 5, Cl- 1, Cl 3, Na 4 (no Na+), industrial combustion:
  // Ca and Cl go (their ions are there), Na stays; no sulfate or ammonium,
  // so no water; Ca and Na add no oxygen; PNCOM = 0.4 x 10 = 4. Sum 21 %:
  // POC .10, PCA .02, PCL .01 (the ion), PNCOM .04, PNA .04 (Na for the
  // missing Na+), PMOTHR 1 - .21 = .79.
  expect_speciation(
      pm("Combustion", "Industrial",
         {{626, 10}, {2303, 2}, {329, 5}, {337, 1}, {795, 3}, {696, 4}}),
      tables_for(Scheme::kAe6, Model::kCmaq, RunType::kCriteria),
      {{"PCA", .02}, {"PCL", .01}, {"PMOTHR", .79}, {"PNA", .04}, {"PNCOM", .04}, {"POC", .10}});
  // CAMx takes only Na for its missing ion: the same profile without Cl-
  // gives PCL from Cl (3 %), and no PCA.
  expect_speciation(
      pm("Combustion", "Industrial", {{626, 10}, {2303, 2}, {795, 3}, {696, 4}}),
      tables_for(Scheme::kAe6, Model::kCamx, RunType::kCriteria),
      {{"FPRM", 1 - .03 - .04 - .10 - .04}, {"NA", .04}, {"PCL", .03}, {"POA", .14}, {"POC", .10}});
}

TEST(PmReady, WaterComesFromTheSulfateGivenBeforeSulfateComesFromSulfur) {
  // S 2, NH4 1 in combustion: water 0.24 x (0 + 1) = .24 (the sulfate as
  // given, none), then SO4 = 3 x 2 = 6 and S goes. Unneutralised sulfate
  // 6 - 2.6667 x 1 > 0 takes more oxygen than there is: 0. Sum 7.24 %.
  expect_speciation(pm("Combustion", "Industrial", {{700, 2}, {784, 1}}),
                    tables_for(Scheme::kAe6, Model::kCmaq, RunType::kCriteria),
                    {{"PH2O", .0024}, {"PMOTHR", 1 - .0724}, {"PNH4", .01}, {"PSO4", .06}});
  // A geological source holds no water; SO4 given is kept and S dropped.
  expect_speciation(pm("Geological", "Dust", {{699, 5}, {700, 2}, {784, 1}}),
                    tables_for(Scheme::kAe6, Model::kCmaq, RunType::kCriteria),
                    {{"PMOTHR", .94}, {"PNH4", .01}, {"PSO4", .05}});
}

TEST(PmReady, MetalOxygenComesFromMetalsButNotFromCalciumPotassiumMagnesiumSodium) {
  const RunTables t = tables_for(Scheme::kAe6, Model::kCmaq, RunType::kCriteria);
  SpeciesWeights w;
  // Fe 10 x 0.5 = 5; Ca 10 and Na+ 4 without their partners add nothing.
  w.set(488, 10);
  w.set(329, 10);
  w.set(785, 4);
  metal_bound_oxygen(w, t);
  EXPECT_DOUBLE_EQ(w.get(2670), 5);
  // Sulfate 12 with no ammonium is unneutralised: 5 - 12 x 16/96 = 3.
  w.set(699, 12);
  metal_bound_oxygen(w, t);
  EXPECT_DOUBLE_EQ(w.get(2670), 3);
  // Ammonium 3 neutralises 3 x 2.6667 = 8 of it: 5 - 4 x 16/96 = 4.3333.
  w.set(784, 3);
  metal_bound_oxygen(w, t);
  EXPECT_NEAR(w.get(2670), 5 - 4.0 / 6, 1e-12);
  // The oxygen is in the residual: Fe 10, Ca 10 (PCA for the missing
  // Ca++), MO 5: PCA .1, PFE .1, PMOTHR .8.
  expect_speciation(pm("Geological", "Dust", {{488, 10}, {329, 10}}), t,
                    {{"PCA", .1}, {"PFE", .1}, {"PMOTHR", .8}});
}

TEST(PmReady, OrganicMatterBeyondCarbonBySector) {
  EXPECT_EQ(ncom_per_oc("Mobile; Onroad", NcomRule::kBySector), 0.25);
  EXPECT_EQ(ncom_per_oc("Fires; biomass burning", NcomRule::kBySector), 0.7);
  EXPECT_EQ(ncom_per_oc("Industrial", NcomRule::kBySector), 0.4);
  EXPECT_EQ(ncom_per_oc("Industrial", NcomRule::kMobileAndBiomassOnly), 0.0);
  EXPECT_EQ(ncom_per_oc("Biomass Burning", NcomRule::kMobileAndBiomassOnly), 0.7);
  // NCOM in the data is replaced: OC 20, NCOM 9 in biomass burning: 14.
  expect_speciation(pm("Geological", "Biomass Burning", {{626, 20}, {2669, 9}}),
                    tables_for(Scheme::kAe6, Model::kCmaq, RunType::kCriteria),
                    {{"PMOTHR", .66}, {"PNCOM", .14}, {"POC", .20}});
}

TEST(PmReady, RescaledOnlyAbove101Percent) {
  const RunTables t = tables_for(Scheme::kAe6, Model::kCmaq, RunType::kCriteria);
  // 100.8 %: kept as it is; the total above 1 leaves no residual.
  expect_speciation(pm("Geological", "Dust", {{797, 60.8}, {613, 40}}), t,
                    {{"PEC", .608}, {"PNO3", .40}});
  // 101.2 %: rescaled to 100 %: 61.2 / 101.2 and 40 / 101.2, no residual.
  expect_speciation(pm("Geological", "Dust", {{797, 61.2}, {613, 40}}), t,
                    {{"PEC", 61.2 / 101.2}, {"PNO3", 40 / 101.2}});
  // Below 100 % the residual takes the rest; weights <= 0 are left out.
  expect_speciation(pm("Geological", "Dust", {{797, 60}, {613, -1}}), t,
                    {{"PEC", .6}, {"PMOTHR", .4}});
}

TEST(PmResidual, CamxResidualIsFcrsForItsListedProfilesElseFprm) {
  const RunTables t = tables_for(Scheme::kAe6, Model::kCamx, RunType::kCriteria);
  expect_speciation(pm("Geological", "Dust", {{797, 20}}, "DUST1"), t, {{"FCRS", .8}, {"PEC", .2}});
  expect_speciation(pm("Geological", "Dust", {{797, 20}}, "DUST2"), t, {{"FPRM", .8}, {"PEC", .2}});
}

TEST(PmCamx, PoaIsCarbonPlusNcomAndNcomIsNotWritten) {
  // OC 10 in mobile sources: NCOM 2.5; POC .10, POA .125, FPRM .875.
  expect_speciation(pm("Combustion", "Mobile; Onroad", {{626, 10}}),
                    tables_for(Scheme::kAe6, Model::kCamx, RunType::kCriteria),
                    {{"FPRM", .875}, {"POA", .125}, {"POC", .10}});
}

TEST(PmIntegrate, TomKeepsOrganicMatterRescaledWithoutResidual) {
  // OC 10, EC 20, mobile: NCOM 2.5; EC is a toxic: OC and NCOM over their
  // sum 12.5: .8 and .2.
  const Profile p = pm("Combustion", "Mobile; Onroad", {{626, 10}, {797, 20}});
  expect_speciation(p, tables_for(Scheme::kAe6, Model::kCmaq, RunType::kIntegrateTom),
                    {{"PNCOM", .2}, {"POC", .8}});
  expect_speciation(p, tables_for(Scheme::kAe6, Model::kCamx, RunType::kIntegrateTom),
                    {{"POA", 1.0}, {"POC", .8}});
}

TEST(PmIntegrate, ResidPmDropsItsToxicsAndKeepsTheResidual) {
  // OC 10, EC 20, NO3 30, Fe 10 (MO 5), NCOM 4: without OC, EC, NCOM the
  // rest is 45: NO3 .6667, Fe .2222, MO (in the residual) .1111.
  expect_speciation(pm("Geological", "Industrial", {{626, 10}, {797, 20}, {613, 30}, {488, 10}}),
                    tables_for(Scheme::kAe6, Model::kCmaq, RunType::kIntegrateResidPm),
                    {{"PFE", 10.0 / 45}, {"PMOTHR", 5.0 / 45}, {"PNO3", 30.0 / 45}});
  // A profile of toxics alone is left with nothing.
  SpeciesWeights work;
  EXPECT_TRUE(speciate_profile(pm("Geological", "Dust", {{797, 50}}),
                               tables_for(Scheme::kAe6, Model::kCmaq, RunType::kIntegrateTom), work)
                  .empty());
}

TEST(PmMapping, OrganicAerosolSharedOutByTypeAndScheme) {
  // A PM profile: OC 10 + NCOM 4 = POA 14 % in industrial combustion.
  const Profile p = pm("Geological", "Industrial", {{626, 10}});
  // CR1: each C* its ALK and OXY fractions of the total: N2 .15, N1 .2,
  // P0 .35, P1 .2, P2 .1.
  expect_speciation(p, tables_for(Scheme::kCr1, Model::kCmaq, RunType::kCriteria),
                    {{"PMOTHR", .86},
                     {"ROCN1ALK", .14 * .2},
                     {"ROCN2ALK", .14 * .15},
                     {"ROCP0ALK", .14 * .35},
                     {"ROCP1ALK", .14 * .2},
                     {"ROCP2ALK", .14 * .1}});
  // CR2: each of the sixteen its own fraction.
  expect_speciation(p, tables_for(Scheme::kCr2, Model::kCmaq, RunType::kCriteria),
                    {{"AROCN1ALK", .14 * .2},
                     {"AROCN2ALK", .14 * .1},
                     {"AROCN2OXY8", .14 * .05},
                     {"AROCP0ALK", .14 * .3},
                     {"AROCP0OXY2", .14 * .05},
                     {"AROCP1ALK", .14 * .2},
                     {"AROCP2ALK", .14 * .1},
                     {"PMOTHR", .86}});
  // A PM-AE8 profile: OC-class 10 and NCOM-class 5, all at C* -2.
  const Profile ae8 = profile("V1", ProfileType::kPmAe8, "Geological", "Industrial",
                              {{3249, 10}, {3254, 5}, {797, 85}});
  expect_speciation(ae8, tables_for(Scheme::kAe6, Model::kCmaq, RunType::kCriteria),
                    {{"PEC", .85}, {"PNCOM", .05}, {"POC", .10}});
  expect_speciation(ae8, tables_for(Scheme::kGc, Model::kCmaq, RunType::kCriteria),
                    {{"OC", .10}, {"PEC", .85}, {"PNCOM", .05}});
  expect_speciation(ae8, tables_for(Scheme::kCr1, Model::kCmaq, RunType::kCriteria),
                    {{"PEC", .85}, {"ROCN2ALK", .15}});
  // CR2: the C* -2 sum split as N2ALK .1 : N2OXY8 .05.
  expect_speciation(ae8, tables_for(Scheme::kCr2, Model::kCmaq, RunType::kCriteria),
                    {{"AROCN2ALK", .10}, {"AROCN2OXY8", .05}, {"PEC", .85}});
  // A PM-CR1 profile, OM 12 % with OM/OC 1.2: POC .10, PNCOM .02 in AE6;
  // as mapped in CR1.
  const Profile cr1 =
      profile("C1", ProfileType::kPmCr1, "Geological", "Industrial", {{3394, 12}, {797, 88}}, 1.2);
  expect_speciation(cr1, tables_for(Scheme::kAe6, Model::kCmaq, RunType::kCriteria),
                    {{"PEC", .88}, {"PNCOM", .12 - .10}, {"POC", .10}});
  expect_speciation(cr1, tables_for(Scheme::kCr1, Model::kCmaq, RunType::kCriteria),
                    {{"PEC", .88}, {"ROCN2ALK", .12}});
}

TEST(PmMapping, SectorWithoutVolatilityBinsOrCr1ProfileWithoutRatioIsAnError) {
  SpeciesWeights work;
  const RunTables t = tables_for(Scheme::kAe6, Model::kCmaq, RunType::kCriteria);
  EXPECT_THROW(speciate_profile(pm("Combustion", "Nowhere", {{626, 1}}), t, work), ProfileError);
  EXPECT_THROW(
      speciate_profile(profile("C2", ProfileType::kPmCr1, "Geological", "Industrial", {{3394, 12}}),
                       t, work),
      ProfileError);
}

TEST(PmFinish, AFigureBeyondTheRangeOfNumbersIsAnError) {
  // CR1 takes N2ALK + N2OXY8 of the sector row for ROCN2ALK: two fractions
  // of 1.7e308 give no number.
  RunTables t = tables_for(Scheme::kCr1, Model::kCmaq, RunType::kCriteria);
  VolatilityRow& row = t.volatility[volatility_key("Geological", "Dust")];
  row[0] = 1.7e308;
  row[5] = 1.7e308;
  SpeciesWeights work;
  EXPECT_THROW(speciate_profile(pm("Geological", "Dust", {{626, 50}}), t, work), ProfileError);
}

TEST(PmFinish, DuplicatesSummedInByteOrder) {
  EXPECT_EQ(finish_profile({{"pFe", .1, 0}, {"PTI", .2, 0}, {"PTI", .3, 0}, {"PAL", 0, 0}}),
            (ModelSpeciesValues{{"PTI", .5, 0}, {"pFe", .1, 0}}));
}

}  // namespace
}  // namespace smokeset::pm
