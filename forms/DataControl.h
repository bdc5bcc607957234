// The persistent-object form that the forms' classes share with the kit: New, NewFunction,
// the registration under the class identifier and the identifiers set again after a load
// (FormClass), and for the data-aware controls the field number stored after the kit base's
// data (DataControl). Each class keeps its own kit base, its constructors and its row request.
#pragma once

#include <cstdint>
#include <new>
#include <utility>

#include "kit/UI_STORAGE.h"
#include "kit/UI_WINDOW_OBJECT.h"

template <class Self, class KitBase, ZIL_OBJECTID classID>
class FormClass : public KitBase {
 public:
  // The kit base's own constructor arguments, unchanged.
  template <class... KitArguments>
  explicit FormClass(KitArguments&&... arguments)
      : KitBase(std::forward<KitArguments>(arguments)...) {
    // Naming the flag here makes every class whose constructors are linked in register
    // itself, as a stored window holding it may be loaded before registerFormClasses runs.
    (void)registered;
  }

  UI_NEW_FUNCTION NewFunction() override { return &New; }
  // NULL when no memory is left.
  static UI_WINDOW_OBJECT* New(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
                               const UI_ITEM* objectTable, const UI_ITEM* userTable) {
    return new (std::nothrow) Self(name, file, object, objectTable, userTable);
  }

 protected:
  // The end of a construction from storage: each level of the kit chain, from the base up,
  // sets its own identifiers again, then the class sets its own.
  template <class... KitLevels>
  void InitializeClassChain() {
    (this->KitLevels::Information(INFO_INITIALIZE_CLASS, nullptr, 0), ...);
    this->searchID = classID;
  }

 private:
  static inline const bool registered = (UI_WINDOW_OBJECT::RegisterClass(classID, &New), true);
};

template <class Self, class KitBase, ZIL_OBJECTID classID>
class DataControl : public FormClass<Self, KitBase, classID> {
 public:
  using FormClass<Self, KitBase, classID>::FormClass;

  // The kit base's data, then the field number: the order that stored forms already hold.
  void Load(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
            const UI_ITEM* objectTable, const UI_ITEM* userTable) override {
    KitBase::Load(name, file, object, objectTable, userTable);
    if (object) object->Load(&fieldNo);
  }
  void Store(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
             const UI_ITEM* objectTable, const UI_ITEM* userTable) override {
    KitBase::Store(name, file, object, objectTable, userTable);
    if (object) object->Store(fieldNo);
  }

  // The shown field's number in the table, which is also its dictionary record's number.
  std::uint16_t fieldNo = 0;
};
