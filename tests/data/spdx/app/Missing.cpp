/*
 * Makes a program that does nothing and reports success.
 */
#include "app/Good.h"
int main() { return 0; }
