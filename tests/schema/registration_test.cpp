// Registration data of the datum schemas as the object manager received it.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "foundry/introspect.h"
#include "foundry/om.h"

namespace {

using Vorn::OM::ClassAttributeStruct;

constexpr unsigned kT = 0x80000000u;  // transient numbers
constexpr unsigned kSub = 0x200, kAbstractTransient = 0x1001, kTransient = 0x1000;

struct ClassRow {
  const char* name;
  const char* schema;
  unsigned version;
  unsigned number;
  unsigned flags;
  const char* base;
  unsigned attributes;
  bool classConstructor;
};

const ClassRow kClasses[] = {
    {"Vorn::DATUM_PARMS", "Vorn::DATUM", 12, 210, kSub, "Vorn::FEATURE_PARMS", 8, true},
    {"Vorn::DATUM_extract_parms", "Vorn::DATUM", 12, 100, kSub, "Vorn::DATUM_PARMS", 4, false},
    {"Vorn::DATUM_plane_extract_parms", "Vorn::DATUM", 12, 200, kSub, "Vorn::DATUM_extract_parms", 1, true},
    {"Vorn::DATUM_axis_extract_parms", "Vorn::DATUM", 12, 300, kSub, "Vorn::DATUM_extract_parms", 1, true},
    {"Vorn::DATUM_daxis_axis_parms", "Vorn::DATUM", 12, 400, kSub, "Vorn::DATUM_PARMS", 2, true},
    {"Vorn::DATUM_dplane_axis_parms", "Vorn::DATUM", 12, 500, kSub, "Vorn::DATUM_PARMS", 2, true},
    {"Vorn::DATUM_AXIS_PARMS", "Vorn::DATUM", 12, 3600, kSub, "Vorn::DATUM_PARMS", 3, false},
    {"Vorn::DATUM_PLANE_PARMS", "Vorn::DATUM", 12, 3700, kSub, "Vorn::DATUM_PARMS", 2, false},
    {"Vorn::ABS_DAXIS_PARMS", "Vorn::DATUM", 12, 9000, kSub, "Vorn::DATUM_PARMS", 3, false},
    {"Vorn::ABS_DPLANE_PARMS", "Vorn::DATUM", 12, 9006, kSub, "Vorn::DATUM_PARMS", 3, false},
    {"Vorn::EE_DPLANE_FTR_PARMS", "Vorn::DATUM", 12, 3800, kSub, "Vorn::DATUM_PARMS", 3, false},
    {"Vorn::PRL_PNT_DPLANE_FTR_PARMS", "Vorn::DATUM", 12, 3900, kSub, "Vorn::DATUM_PARMS", 4, false},
    {"Vorn::CYL_DATUM_PLANE_PARMS", "Vorn::DATUM", 12, 4000, kSub, "Vorn::DATUM_PARMS", 3, false},
    {"Vorn::EDGE_ANGLE_DPLANE_PARMS", "Vorn::DATUM", 12, 4100, kSub, "Vorn::DATUM_PARMS", 4, false},
    {"Vorn::TAN_TAN_DPLANE_PARMS", "Vorn::DATUM", 12, 4200, kSub, "Vorn::DATUM_PARMS", 6, false},
    {"Vorn::TAN_PNT_DPLANE_PARMS", "Vorn::DATUM", 12, 4300, kSub, "Vorn::DATUM_PARMS", 5, false},
    {"Vorn::TAN_PAR_DPLANE_PARMS", "Vorn::DATUM", 12, 4700, kSub, "Vorn::DATUM_PARMS", 4, false},
    {"Vorn::TAN_NOR_DPLANE_PARMS", "Vorn::DATUM", 12, 4800, kSub, "Vorn::DATUM_PARMS", 4, false},
    {"Vorn::AXIS_AXIS_DPLANE_PARMS", "Vorn::DATUM", 12, 4900, kSub, "Vorn::DATUM_PARMS", 4, false},
    {"Vorn::EDGE_AXIS_DPLANE_PARMS", "Vorn::DATUM", 12, 5000, kSub, "Vorn::DATUM_PARMS", 3, false},
    {"Vorn::AXIS_CYL_DPLANE_PARMS", "Vorn::DATUM", 12, 5100, kSub, "Vorn::DATUM_PARMS", 3, false},
    {"Vorn::AXIS_POINT_DPLANE_PARMS", "Vorn::DATUM", 12, 5200, kSub, "Vorn::DATUM_PARMS", 4, false},
    {"Vorn::AXIS_NORMAL_DPLANE_PARMS", "Vorn::DATUM", 12, 5300, kSub, "Vorn::DATUM_PARMS", 3, false},
    {"Vorn::AXIS_PARA_DPLANE_PARMS", "Vorn::DATUM", 12, 5400, kSub, "Vorn::DATUM_PARMS", 3, false},
    {"Vorn::AXIS_ANGLE_DPLANE_PARMS", "Vorn::DATUM", 12, 5500, kSub, "Vorn::DATUM_PARMS", 4, false},
    {"Vorn::CYL_ANGLE_DPLANE_PARMS", "Vorn::DATUM", 12, 5600, kSub, "Vorn::DATUM_PARMS", 4, false},
    {"Vorn::CYL_CYL_DPLANE_PARMS", "Vorn::DATUM", 12, 5700, kSub, "Vorn::DATUM_PARMS", 3, false},
    {"Vorn::CYL_POINT_DPLANE_PARMS", "Vorn::DATUM", 12, 5800, kSub, "Vorn::DATUM_PARMS", 4, false},
    {"Vorn::CYL_NORMAL_DPLANE_PARMS", "Vorn::DATUM", 12, 5900, kSub, "Vorn::DATUM_PARMS", 3, false},
    {"Vorn::CYL_PARALLEL_DPLANE_PARMS", "Vorn::DATUM", 12, 6000, kSub, "Vorn::DATUM_PARMS", 3, false},
    {"Vorn::EDGE_CYL_DPLANE_PARMS", "Vorn::DATUM", 12, 6100, kSub, "Vorn::DATUM_PARMS", 3, false},
    {"Vorn::EDGE_POINT_DPLANE_PARMS", "Vorn::DATUM", 12, 6200, kSub, "Vorn::DATUM_PARMS", 4, false},
    {"Vorn::EDGE_NORMAL_DPLANE_PARMS", "Vorn::DATUM", 12, 6300, kSub, "Vorn::DATUM_PARMS", 3, false},
    {"Vorn::EDGE_PARALLEL_DPLANE_PARMS", "Vorn::DATUM", 12, 6400, kSub, "Vorn::DATUM_PARMS", 4, false},
    {"Vorn::FRENET_DPLANE_PARMS", "Vorn::DATUM", 12, 9400, kSub, "Vorn::DATUM_PARMS", 7, false},
    {"Vorn::DPLANE_CONSTR_PARMS", "Vorn::DATUM_CONSTR", 4, 300, kSub, "Vorn::DATUM_PLANE_PARMS", 2, false},
    {"Vorn::DAXIS_CONSTR_PARMS", "Vorn::DATUM_CONSTR", 4, 400, kSub, "Vorn::DATUM_AXIS_PARMS", 0, false},
    {"Vorn::DATUM_CSYS_PARMS", "Vorn::DATUM_CSYS", 5, 100, kSub, "Vorn::DATUM_PARMS", 10, true},
    {"Vorn::DATUM_BUILDER", "Vorn::DATUM_BUILDER", 0, kT + 7, kAbstractTransient, "Vorn::JAX_FEAT_BUILDER", 7,
     false},
    {"Vorn::DATUM_AXIS_BUILDER", "Vorn::DATUM_AXIS_BUILDER", 0, kT + 22, kTransient, "Vorn::DATUM_BUILDER", 22,
     false},
};

void PrintTo(const ClassRow& row, std::ostream* os) { *os << row.name; }

OM_class_info_t InfoOf(const char* name) {
  OM_class_info_t info{};
  int id = OM_ask_class_id_of_name(name);
  EXPECT_NE(id, 0) << name << " is not registered";
  if (id != 0) {
    EXPECT_EQ(OM_ask_class_info(id, &info), 0) << name;
  }
  return info;
}

const ClassAttributeStruct* AttributeOf(const OM_class_info_t& info, const char* name) {
  for (unsigned i = 0; i < info.attributeCount; ++i)
    if (std::strcmp(info.attributes[i].name, name) == 0) return &info.attributes[i];
  return nullptr;
}

class DatumClassTest : public testing::TestWithParam<ClassRow> {};

TEST_P(DatumClassTest, RegisteredAsDescribed) {
  const ClassRow& row = GetParam();
  OM_class_info_t info = InfoOf(row.name);
  if (info.name == nullptr) return;
  EXPECT_STREQ(info.schema, row.schema);
  EXPECT_EQ(info.schemaVersion, row.version);
  EXPECT_EQ(info.number, row.number);
  EXPECT_EQ(info.flags, row.flags);
  EXPECT_STREQ(info.baseName, row.base);
  EXPECT_NE(info.parentClassId, 0) << "base " << row.base << " not resolved";
  EXPECT_EQ(info.attributeCount, row.attributes);
  EXPECT_EQ(info.attributes == nullptr, row.attributes == 0);
  EXPECT_EQ(static_cast<bool>(info.hasClassConstructor), row.classConstructor);
  // Only abstract classes go without a size callback.
  EXPECT_EQ(static_cast<bool>(info.hasSizeCallback), (row.flags & 0x1) == 0);
  // Classes directly in Vorn are also known by their unqualified name.
  ASSERT_EQ(info.formerNameCount, 1u);
  EXPECT_STREQ(info.formerNames[0], row.name + std::strlen("Vorn::"));
  // The table is in member order: positions grow, every member lies in the object.
  int previous = 0;
  for (unsigned i = 0; i < info.attributeCount; ++i) {
    const ClassAttributeStruct& a = info.attributes[i];
    EXPECT_GT(a.memberPosition, previous) << a.name;
    previous = a.memberPosition;
    EXPECT_EQ(*a.classId, OM_ask_class_id_of_name(row.name)) << a.name;
    EXPECT_TRUE(a.attributeId->IsValid()) << a.name;
    EXPECT_EQ(a.reserved11, -1);
    EXPECT_EQ(a.reserved12, -1);
    EXPECT_EQ(a.reserved7, nullptr);
    EXPECT_EQ(a.reserved9, nullptr);
  }
}

INSTANTIATE_TEST_SUITE_P(Catalogue, DatumClassTest, testing::ValuesIn(kClasses),
                         [](const testing::TestParamInfo<ClassRow>& p) {
                           return std::string(p.param.name + std::strlen("Vorn::"));
                         });

TEST(DatumSchemas, EverySchemaHasExactlyTheDescribedClasses) {
  std::map<std::string, std::set<std::string>> expected, registered;
  for (const ClassRow& row : kClasses) expected[row.schema].insert(row.name);
  for (int i = 0, n = OM_ask_class_count(); i < n; ++i) {
    OM_class_info_t info{};
    ASSERT_EQ(OM_ask_class_info(OM_ask_nth_class(i), &info), 0);
    if (expected.count(info.schema)) registered[info.schema].insert(info.name);
  }
  EXPECT_EQ(registered, expected);
  EXPECT_EQ(expected["Vorn::DATUM"].size(), 35u);
}

// One attribute as its record describes it.
struct AttributeRow {
  const char* className;
  const char* name;
  unsigned number;
  unsigned type;
  unsigned count;
  unsigned flags;
  unsigned valueBits;
  double values[3];  // default, minimum, maximum as far as given
  std::vector<int> units;
  std::vector<const char*> referenced;
};

constexpr unsigned kTwoWay = 0x4000, kOwned = 0x10000, kVariable = 0x200;

const AttributeRow kAttributes[] = {
    {"Vorn::DATUM_PARMS", "constraints", 213, 4, 0xFFFF, kVariable | kOwned, 0, {}, {}, {"Vorn::CONSTR_PARMS"}},
    {"Vorn::DATUM_PARMS", "type", 214, 3, 0, 0, 1, {0}, {}, {}},
    {"Vorn::DATUM_PARMS", "dir_type", 211, 2, 0, 0, 0, {}, {}, {}},
    {"Vorn::DATUM_PARMS", "algo_version", 212, 7, 0, 0, 0, {}, {}, {}},
    {"Vorn::DATUM_PARMS", "resize_during_update", 215, 0, 0, 0, 1, {1}, {}, {}},
    {"Vorn::DATUM_PARMS", "m_bInCreate", kT + 0, 0, 0, 0x1, 1, {0}, {}, {}},
    {"Vorn::DATUM_extract_parms", "datum", 101, 9, 0, kTwoWay | 0x1200000, 0, {}, {}, {}},
    {"Vorn::DATUM_extract_parms", "broken_link_data", 104, 4, 0, kOwned, 0, {}, {},
     {"Vorn::ModlUtils::CachedTethraLinkData"}},
    {"Vorn::DATUM_daxis_axis_parms", "length", 402, 6, 0, 0, 0, {}, {2185}, {}},
    {"Vorn::ABS_DPLANE_PARMS", "matrix", 9008, 6, 9, 0, 0, {}, {}, {}},
    {"Vorn::ABS_DAXIS_PARMS", "transform_tag", 9005, 4, 0, kTwoWay | 0x1200000, 0, {}, {}, {"Vorn::TRANSFORM"}},
    {"Vorn::FRENET_DPLANE_PARMS", "curve_parameter", 9402, 4, 0, kTwoWay | 0x3200000, 0, {}, {2184},
     {"Vorn::EXP_expression"}},
    {"Vorn::DATUM_CSYS_PARMS", "csys", 101, 9, 0, kTwoWay | 0xB200000, 0, {}, {}, {"Vorn::CSYSTEM"}},
    {"Vorn::DATUM_CSYS_PARMS", "plane", 104, 9, 3, kTwoWay | 0x3800000, 0, {}, {}, {"Vorn::DPLANE", "Vorn::PLANE"}},
    {"Vorn::DATUM_CSYS_PARMS", "extract_state", kT + 0, 3, 0, 0x1, 0, {}, {}, {}},
    {"Vorn::DATUM_BUILDER", "datum_cre_data_structure", kT + 0, 15, 0, 0x1, 0, {}, {}, {}},
    {"Vorn::DATUM_BUILDER", "datum_name", kT + 2, 13, 0, 0x1 | kVariable, 0, {}, {}, {}},
    {"Vorn::DATUM_BUILDER", "display_attributes_set", kT + 1, 0, 0, 0x1, 0, {}, {}, {}},
    {"Vorn::DATUM_AXIS_BUILDER", "m_defaultEndPoints", kT + 17, 6, 6, 0x1, 0, {}, {}, {}},
    {"Vorn::DATUM_AXIS_BUILDER", "m_section", kT + 3, 4, 0, 0x1 | kTwoWay | 0x800000, 0, {}, {},
     {"Vorn::SC_section"}},
    {"Vorn::DATUM_AXIS_BUILDER", "m_vector", kT + 12, 9, 0, 0x1 | kTwoWay | 0x400000, 0, {}, {}, {}},
    {"Vorn::DPLANE_CONSTR_PARMS", "m_offsetFlip", 302, 0, 0, 0, 1, {0}, {}, {}},
};

void PrintTo(const AttributeRow& row, std::ostream* os) { *os << row.className << "::" << row.name; }

class DatumAttributeTest : public testing::TestWithParam<AttributeRow> {};

TEST_P(DatumAttributeTest, RecordAsDescribed) {
  const AttributeRow& row = GetParam();
  OM_class_info_t info = InfoOf(row.className);
  const ClassAttributeStruct* a = info.name ? AttributeOf(info, row.name) : nullptr;
  ASSERT_NE(a, nullptr) << row.name;
  EXPECT_EQ(a->number, row.number);
  EXPECT_EQ(a->typeAndCount & 0xFFFF, row.type);
  EXPECT_EQ(a->typeAndCount >> 16, row.count);
  EXPECT_EQ(a->flags, row.flags);
  EXPECT_EQ(a->valueBitsAndRefCount & 0xFFFF, row.valueBits);
  EXPECT_EQ(a->valueBitsAndRefCount >> 16, row.referenced.size());
  EXPECT_EQ(a->dimensions, nullptr);
  EXPECT_GT(a->memberPosition, 0);
  if (row.valueBits) {
    ASSERT_NE(a->valueBlock, nullptr);
    if (row.type == 6) {
      EXPECT_EQ(static_cast<const double*>(a->valueBlock)[0], row.values[0]);
    } else {
      EXPECT_EQ(static_cast<const int32_t*>(a->valueBlock)[0], static_cast<int32_t>(row.values[0]));
    }
  } else {
    EXPECT_EQ(a->valueBlock, nullptr);
  }
  if (row.units.empty()) {
    EXPECT_EQ(a->units, nullptr);
  } else {
    ASSERT_NE(a->units, nullptr);
    ASSERT_EQ(a->units->count, static_cast<int64_t>(row.units.size()));
    for (size_t i = 0; i < row.units.size(); ++i) {
      EXPECT_EQ(a->units->entries[i].code, row.units[i]);
      EXPECT_EQ(a->units->entries[i].second, 0);
      EXPECT_EQ(a->units->entries[i].count, 0);
    }
  }
  for (size_t i = 0; i < row.referenced.size(); ++i) EXPECT_STREQ(a->referenced[i], row.referenced[i]);
  if (row.referenced.empty()) {
    EXPECT_EQ(a->referenced, nullptr);
  }
}

INSTANTIATE_TEST_SUITE_P(Catalogue, DatumAttributeTest, testing::ValuesIn(kAttributes),
                         [](const testing::TestParamInfo<AttributeRow>& p) {
                           return std::string(p.param.className + std::strlen("Vorn::")) + "_" + p.param.name;
                         });

TEST(DatumSchemas, ClassAndAttributeNumbersShareOneSpace) {
  // The two fixed datums sit side by side in the number space of the schema.
  OM_class_info_t axis = InfoOf("Vorn::ABS_DAXIS_PARMS");
  OM_class_info_t plane = InfoOf("Vorn::ABS_DPLANE_PARMS");
  std::vector<unsigned> axisNumbers, planeNumbers;
  for (unsigned i = 0; i < axis.attributeCount; ++i) axisNumbers.push_back(axis.attributes[i].number);
  for (unsigned i = 0; i < plane.attributeCount; ++i) planeNumbers.push_back(plane.attributes[i].number);
  EXPECT_EQ(axisNumbers, (std::vector<unsigned>{9001, 9002, 9005}));
  EXPECT_EQ(planeNumbers, (std::vector<unsigned>{9007, 9008, 9011}));
  EXPECT_EQ(plane.number, 9006u);
}

TEST(DatumSchemas, BuilderTransientNumbersFollowDeclarationOrder) {
  OM_class_info_t datum = InfoOf("Vorn::DATUM_BUILDER");
  ASSERT_EQ(datum.attributeCount, 7u);
  // display_attributes_set is declared second but, a logical, stands last.
  EXPECT_STREQ(datum.attributes[6].name, "display_attributes_set");
  EXPECT_EQ(datum.attributes[6].number, kT + 1);
  EXPECT_EQ(datum.number, kT + 7);

  OM_class_info_t axis = InfoOf("Vorn::DATUM_AXIS_BUILDER");
  std::set<unsigned> numbers;
  for (unsigned i = 0; i < axis.attributeCount; ++i) numbers.insert(axis.attributes[i].number);
  std::set<unsigned> expected;
  for (unsigned i = 0; i < 22; ++i) expected.insert(kT + i);
  EXPECT_EQ(numbers, expected);
  EXPECT_EQ(axis.number, kT + 22);
}

TEST(GeneratedTables, OptionalTwoDimensionalAndNestedUnitRecords) {
  OM_class_info_t arrays = InfoOf("Vorn::PROBE_ARRAYS");
  ASSERT_GT(arrays.attributeCount, 0u);
  // An optional attribute is no member and closes the table.
  const ClassAttributeStruct& last = arrays.attributes[arrays.attributeCount - 1];
  EXPECT_STREQ(last.name, "note");
  EXPECT_EQ(last.memberPosition, -1);
  EXPECT_EQ(last.flags, 0x8000u);
  const ClassAttributeStruct* holder = AttributeOf(arrays, "om_opt_att_values");
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->number, 0xC0000000u + 100);

  const ClassAttributeStruct* points = AttributeOf(arrays, "points");
  ASSERT_NE(points, nullptr);
  EXPECT_EQ(points->typeAndCount, (2u << 16) | 6u);
  ASSERT_NE(points->dimensions, nullptr);
  EXPECT_EQ(points->dimensions[0], -1);
  EXPECT_EQ(points->dimensions[1], 3);

  OM_class_info_t parms = InfoOf("Vorn::PROBE_BASE_PARMS");
  const ClassAttributeStruct* radius = AttributeOf(parms, "radius");
  ASSERT_NE(radius, nullptr);
  EXPECT_EQ(radius->valueBitsAndRefCount, 3u);  // default and minimum
  const double* values = static_cast<const double*>(radius->valueBlock);
  EXPECT_EQ(values[0], 1.5);
  EXPECT_EQ(values[1], 0.0);
  ASSERT_NE(radius->units, nullptr);
  ASSERT_EQ(radius->units->count, 1);
  const Vorn::OM::UnitEntry& top = radius->units->entries[0];
  EXPECT_EQ(top.code, 2185);
  ASSERT_EQ(top.count, 1);
  EXPECT_EQ(top.nested[0].code, 0);
  EXPECT_EQ(top.nested[0].second, 2);
  ASSERT_EQ(top.nested[0].count, 1);
  EXPECT_EQ(top.nested[0].nested[0].code, 2184);

  const ClassAttributeStruct* level = AttributeOf(parms, "level");
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->valueBitsAndRefCount, 7u);
  const int32_t* bounds = static_cast<const int32_t*>(level->valueBlock);
  EXPECT_EQ(bounds[0], 2);
  EXPECT_EQ(bounds[1], 1);
  EXPECT_EQ(bounds[2], 9);
}

TEST(GeneratedTables, ClassWithoutAttributesPassesNoTable) {
  OM_class_info_t info = InfoOf("Vorn::DAXIS_CONSTR_PARMS");
  EXPECT_EQ(info.attributeCount, 0u);
  EXPECT_EQ(info.attributes, nullptr);
}

TEST(GeneratedTables, TransientClassesOfASchemaFollowItsTransientAttributes) {
  // The probe schema has no transient attributes: its two transient classes take 0 and 1.
  EXPECT_EQ(InfoOf("Vorn::PROBE_SERVICES").number, kT + 0);
  EXPECT_EQ(InfoOf("Vorn::PROBE_SUB_SERVICES").number, kT + 1);
}

}  // namespace
