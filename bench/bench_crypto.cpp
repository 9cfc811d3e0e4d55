// The field forms a host request enciphers: a card number in the text form and
// a PIN in the password form, each with a fresh cipher and key schedule.
#include <benchmark/benchmark.h>

#include "crypto/TCriptodes.h"

static void BM_CriptoTextoCartao(benchmark::State &state) {
  TCriptodes des;
  const QByteArray cartao = "4111111111111111";
  QByteArray saida;
  for (auto _ : state) {
    benchmark::DoNotOptimize(des.cripto_texto("CHAVE123", cartao, saida));
    benchmark::DoNotOptimize(saida.constData());
  }
}
BENCHMARK(BM_CriptoTextoCartao);

static void BM_DecriptoTextoCartao(benchmark::State &state) {
  TCriptodes des;
  QByteArray hex;
  des.cripto_texto("CHAVE123", "4111111111111111", hex);
  QByteArray saida;
  for (auto _ : state) {
    benchmark::DoNotOptimize(des.decripto_texto("CHAVE123", hex, saida));
    benchmark::DoNotOptimize(saida.constData());
  }
}
BENCHMARK(BM_DecriptoTextoCartao);

static void BM_CriptoSenhaHexPin(benchmark::State &state) {
  TCriptodes des;
  for (auto _ : state)
    benchmark::DoNotOptimize(des.cripto_senhahex("1234", "CHAVE123"));
}
BENCHMARK(BM_CriptoSenhaHexPin);

BENCHMARK_MAIN();
