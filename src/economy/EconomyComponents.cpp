#include "economy/EconomyComponents.h"

#include "economy/GetResources.h"

namespace tf {

void RegisterEconomyComponents(ComponentRegistry& r) {
  r.Register<GetResources>();
}

}  // namespace tf
