// What the game needs of an advertising SDK. The adverts arrive with the
// power-ups; until then the game asks nothing of it.
#pragma once

namespace tq {

class AdsSdk {
  public:
    virtual ~AdsSdk() = default;
};

}  // namespace tq
