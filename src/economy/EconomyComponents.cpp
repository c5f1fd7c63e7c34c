#include "economy/EconomyComponents.h"

#include "economy/ChestAnimOpen.h"
#include "economy/ChestAnimScrollInGame.h"
#include "economy/GetResources.h"

namespace tf {

void RegisterEconomyComponents(ComponentRegistry& r) {
  r.Register<GetResources>();
  r.Register<ChestAnimOpen>();
  r.Register<ChestAnimScrollInGame>();
}

}  // namespace tf
