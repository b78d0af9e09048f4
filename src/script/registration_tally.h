#pragma once

// Adds up the results of a family's registration calls. The engine returns
// ids (>= 0) on success and negative codes on failure, so only the failures
// count: the sum is 0 exactly when every call succeeded.
struct RegistrationTally {
    int sum = 0;

    RegistrationTally& operator+=(int result)
    {
        if (result < 0)
            sum += result;
        return *this;
    }

    bool failed() const { return sum != 0; }
};
