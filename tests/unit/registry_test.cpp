// The object registry every mesh module keeps its records in, and example_shell's mesh module.
#include <gtest/gtest.h>

#include <cstddef>
#include <new>
#include <vector>

#include "shell/empty_mesh.h"
#include "shell/mesh_interface.h"

// Two record types as two stages would declare them, each in its own namespace, so that one
// binary holds several registries side by side.
namespace first_stage {
struct MeshObject {
    int id;
    MeshObject* next;
};
}  // namespace first_stage

namespace second_stage {
struct MeshObject {
    int id;
    MeshObject* next;
    int vertexCount;
    unsigned char renderMode;
    float* positions;
    float matrix[16];
};
}  // namespace second_stage

namespace {

// A record whose allocation fails while `failing` is set, to see what meshCreate does without memory.
struct ScarceObject {
    int id;
    ScarceObject* next;

    static bool failing;
    static void* operator new(std::size_t size, const std::nothrow_t& tag) noexcept {
        return failing ? nullptr : ::operator new(size, tag);
    }
    static void operator delete(void* pointer) noexcept { ::operator delete(pointer); }
};
bool ScarceObject::failing = false;

// The records of a test's own registry are freed with it, so the leak checker sees only real leaks.
template <typename Record>
struct OwnedRegistry : Registry<Record> {
    ~OwnedRegistry() {
        while (Record* record = this->objectList) {
            this->objectList = record->next;
            delete record;
        }
    }
};

template <typename Record>
std::vector<int> idsInListOrder(const Registry<Record>& registry) {
    std::vector<int> ids;
    for (const Record* record = registry.objectList; record; record = record->next) ids.push_back(record->id);
    return ids;
}

TEST(Registry, HandsOutIdsFromOneUpAndListsNewestFirst) {
    OwnedRegistry<first_stage::MeshObject> registry;
    for (int expected = 1; expected <= 4; ++expected) {
        first_stage::MeshObject* record = meshCreate(registry);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->id, expected);
        EXPECT_EQ(registry.objectList, record);
        EXPECT_EQ(registry.lastObjectId, expected);
    }
    EXPECT_EQ(idsInListOrder(registry), (std::vector<int>{4, 3, 2, 1}));
}

TEST(Registry, FindsEveryRegisteredRecordAndNothingElse) {
    OwnedRegistry<first_stage::MeshObject> registry;
    EXPECT_EQ(meshFind(registry, 1), nullptr);
    EXPECT_EQ(meshFind(registry, 0), nullptr);

    std::vector<first_stage::MeshObject*> records;
    for (int i = 0; i < 5; ++i) records.push_back(meshCreate(registry));
    for (size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(records[i], nullptr);
        EXPECT_EQ(meshFind(registry, records[i]->id), records[i]);
    }
    for (int unknown : {0, -1, 6, 1000}) {
        SCOPED_TRACE(unknown);
        EXPECT_EQ(meshFind(registry, unknown), nullptr);
    }
}

TEST(Registry, RegistriesOfDifferentStagesAreIndependent) {
    OwnedRegistry<first_stage::MeshObject> first;
    OwnedRegistry<second_stage::MeshObject> second;

    meshCreate(first);
    meshCreate(first);
    second_stage::MeshObject* other = meshCreate(second);
    meshCreate(first);

    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->id, 1);
    EXPECT_EQ(idsInListOrder(first), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(idsInListOrder(second), (std::vector<int>{1}));
    EXPECT_EQ(meshFind(second, 1), other);
    EXPECT_EQ(meshFind(second, 2), nullptr);
    EXPECT_EQ(meshFind(second, 3), nullptr);
}

TEST(Registry, NewRecordsHaveEveryMeshFieldZeroed) {
    OwnedRegistry<second_stage::MeshObject> registry;
    // Several records, so that some land in memory that earlier allocations have already used.
    std::vector<second_stage::MeshObject*> records;
    for (int i = 0; i < 8; ++i) {
        std::vector<float> scribble(64, 7.5f);  // dirties the heap between records
        records.push_back(meshCreate(registry));
    }
    for (const second_stage::MeshObject* record : records) {
        SCOPED_TRACE(record->id);
        EXPECT_EQ(record->vertexCount, 0);
        EXPECT_EQ(record->renderMode, RENDER_IMMEDIATE);
        EXPECT_EQ(record->positions, nullptr);
        for (float value : record->matrix) EXPECT_EQ(value, 0.0f);
    }
}

TEST(Registry, FailedAllocationHandsOutNoId) {
    OwnedRegistry<ScarceObject> registry;
    ScarceObject* first = meshCreate(registry);
    ASSERT_NE(first, nullptr);

    ScarceObject::failing = true;
    EXPECT_EQ(meshCreate(registry), nullptr);
    ScarceObject::failing = false;
    EXPECT_EQ(registry.lastObjectId, 1);
    EXPECT_EQ(registry.objectList, first);

    ScarceObject* second = meshCreate(registry);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->id, 2);
    EXPECT_EQ(idsInListOrder(registry), (std::vector<int>{2, 1}));
}

// example_shell never opens the file: any name, even one that does not exist, registers an object.
TEST(EmptyMesh, LoadRegistersAnObjectForAPathThatDoesNotExist) {
    const int before = empty_mesh::registry.lastObjectId;  // 0 unless another test loaded first
    const char* const paths[] = {"/nonexistent/polyvista/missing.obj", "", "relative/also missing.obj"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(paths[i]);
        // Through the module table, the way the shell calls it.
        const int id = empty_mesh::module.meshLoad(paths[i]);
        EXPECT_EQ(id, before + i + 1);
        ASSERT_NE(meshFind(empty_mesh::registry, id), nullptr);
        EXPECT_EQ(empty_mesh::registry.objectList->id, id);
    }
    EXPECT_EQ(empty_mesh::meshLoad("/nonexistent/polyvista/fourth.obj"), before + 4);
}

}  // namespace
