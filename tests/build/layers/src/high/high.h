/*
 * Declares high(), a free function that takes no arguments and returns int.
 */
#pragma once
int high();
