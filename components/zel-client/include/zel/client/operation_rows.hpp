#pragma once
// The parameter notation of operations.def: each parameter is written
// `(type) name`. ZEL_OP_PARAMS gives a row's parameters as a declaration's
// parameter list, ZEL_OP_NAMES the names alone (to pass them on).

#define ZEL_OP_PARAMS(params) ZEL_OP_MAP_(ZEL_OP_DECL_, ZEL_OP_REM_ params)
#define ZEL_OP_NAMES(params) ZEL_OP_MAP_(ZEL_OP_NAME_, ZEL_OP_REM_ params)

#define ZEL_OP_REM_(...) __VA_ARGS__
#define ZEL_OP_EAT_(...)
#define ZEL_OP_DECL_(param) ZEL_OP_REM_ param
#define ZEL_OP_NAME_(param) ZEL_OP_EAT_ param

// f applied to each of up to seven arguments, the results separated by commas.
#define ZEL_OP_MAP_(f, ...) ZEL_OP_MAP_LIST_(f, __VA_ARGS__)
#define ZEL_OP_MAP_LIST_(f, ...) __VA_OPT__(ZEL_OP_MAP_PICK_(__VA_ARGS__, 7, 6, 5, 4, 3, 2, 1, )(f, __VA_ARGS__))
#define ZEL_OP_MAP_PICK_(a1, a2, a3, a4, a5, a6, a7, n, ...) ZEL_OP_MAP_##n##_
#define ZEL_OP_MAP_1_(f, a) f(a)
#define ZEL_OP_MAP_2_(f, a, ...) f(a), ZEL_OP_MAP_1_(f, __VA_ARGS__)
#define ZEL_OP_MAP_3_(f, a, ...) f(a), ZEL_OP_MAP_2_(f, __VA_ARGS__)
#define ZEL_OP_MAP_4_(f, a, ...) f(a), ZEL_OP_MAP_3_(f, __VA_ARGS__)
#define ZEL_OP_MAP_5_(f, a, ...) f(a), ZEL_OP_MAP_4_(f, __VA_ARGS__)
#define ZEL_OP_MAP_6_(f, a, ...) f(a), ZEL_OP_MAP_5_(f, __VA_ARGS__)
#define ZEL_OP_MAP_7_(f, a, ...) f(a), ZEL_OP_MAP_6_(f, __VA_ARGS__)
