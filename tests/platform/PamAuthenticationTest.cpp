#include <gtest/gtest.h>

#include "platform/PasswordAuthentication.h"

// The real PAM stack of the machine: a password nobody has is refused, and the password given is wiped.
TEST(PamAuthentication, RefusesAWrongPasswordAndWipesIt) {
    std::string password = "certainly not the password of this user 7f3a";
    EXPECT_FALSE(websaver::AuthenticateCurrentUser(password));
    EXPECT_TRUE(password.empty());
    std::string empty;
    EXPECT_FALSE(websaver::AuthenticateCurrentUser(empty));
}
