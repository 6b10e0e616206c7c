/*
 * Gives the two embedded PNG resources distinct numbers, 101 and 102.
 */
#pragma once
#define IDR_SPLASH_PNG 101
#define IDR_MATTING_PNG 102
