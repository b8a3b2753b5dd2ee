/*
 * Passes the arguments on and returns RunApplication's result as exit status.
 */
#include "app/Application.h"

int main(int argc, char** argv) {
    return App::RunApplication(argc, argv);
}
