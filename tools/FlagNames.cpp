// The table of the kit's flag names that the resource source may use.
#include "FlagNames.h"

#include <map>

namespace {

// Maps the spelling of each listed kit constant to its value, so that text can be turned into
// flags at run time. The macro takes each constant once and makes both halves of its entry from
// it: # turns the name into a string, and the bare name gives the value. A constant left out of
// the list is unknown to callers.
#define TOV_FLAG(name) \
  { #name, name }

// Built at the first call and shared by later ones.
const std::map<std::string, UIF_FLAGS>& kitFlags() {
  static const std::map<std::string, UIF_FLAGS> table = {
      TOV_FLAG(WOF_NO_FLAGS),
      TOV_FLAG(WOF_JUSTIFY_CENTER),
      TOV_FLAG(WOF_JUSTIFY_RIGHT),
      TOV_FLAG(WOF_BORDER),
      TOV_FLAG(WOF_NO_ALLOCATE_DATA),
      TOV_FLAG(WOF_VIEW_ONLY),
      TOV_FLAG(WOF_SUPPORT_OBJECT),
      TOV_FLAG(WOF_NON_FIELD_REGION),
      TOV_FLAG(WOF_NON_SELECTABLE),
      TOV_FLAG(WOF_AUTO_CLEAR),
      TOV_FLAG(WOAF_NO_FLAGS),
      TOV_FLAG(WOAF_NON_CURRENT),
      TOV_FLAG(WOAF_MODAL),
      TOV_FLAG(BTF_NO_FLAGS),
      TOV_FLAG(BTF_NO_TOGGLE),
      TOV_FLAG(BTF_DOWN_CLICK),
      TOV_FLAG(BTF_AUTO_SIZE),
      TOV_FLAG(BTF_SEND_MESSAGE),
      TOV_FLAG(STF_NO_FLAGS),
      TOV_FLAG(STF_UPPER_CASE),
      TOV_FLAG(STF_LOWER_CASE),
      TOV_FLAG(STF_PASSWORD),
      TOV_FLAG(NMF_NO_FLAGS),
      TOV_FLAG(DTF_NO_FLAGS),
      TOV_FLAG(DTF_SHORT_YEAR),
      TOV_FLAG(DTF_ISO),
      TOV_FLAG(TXF_NO_FLAGS),
      TOV_FLAG(WNF_NO_FLAGS),
      TOV_FLAG(WNF_NO_WRAP),
      TOV_FLAG(TBLF_NO_FLAGS),
      TOV_FLAG(TBLF_GRID),
      TOV_FLAG(THF_NO_FLAGS),
      TOV_FLAG(THF_CORNER_HEADER),
      TOV_FLAG(THF_ROW_HEADER),
      TOV_FLAG(THF_COLUMN_HEADER),
      TOV_FLAG(SBF_NO_FLAGS),
      TOV_FLAG(SBF_CORNER),
      TOV_FLAG(SBF_VERTICAL),
      TOV_FLAG(SBF_HORIZONTAL),
  };
  return table;
}

#undef TOV_FLAG

}  // namespace

// The match is exact, case included. An empty result stays distinct from a flag whose value is 0.
std::optional<UIF_FLAGS> kitFlagNamed(const std::string& name) {
  auto found = kitFlags().find(name);
  if (found == kitFlags().end()) return std::nullopt;
  return found->second;
}
