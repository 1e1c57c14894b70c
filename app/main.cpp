#include "app/entry.h"

int main(int argc, char** argv) { return playdock::app::RunPlaydock(argc, argv); }
