// The HTTP answer reader against any bytes, read whole and read as it would
// arrive in two parts: both readings must agree, and a body read is never
// larger than the cap.
#include <QByteArray>
#include <cstdint>
#include <cstdlib>

#include "host/TTransporteHttp.h"

namespace {
constexpr qint64 kMaximo = 4096;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho) {
  if (tamanho < 1)
    return 0;
  const bool fechado = dados[0] & 1;
  const QByteArray tudo(reinterpret_cast<const char *>(dados) + 1, qsizetype(tamanho - 1));

  TTransporteHttp::TResposta inteira;
  const int r = TTransporteHttp::Analisa(tudo, fechado, kMaximo, inteira);
  if (r < -1 || r > 1)
    qFatal("resultado fora de -1..1");
  if (r == 1 && inteira.corpo.size() > kMaximo)
    qFatal("corpo maior que o limite");

  // The same bytes in two parts, the reading kept between them.
  const qsizetype corte = tudo.isEmpty() ? 0 : qsizetype(dados[0] >> 1) * tudo.size() / 128;
  TTransporteHttp::TResposta partes;
  TTransporteHttp::TLeitura leitura;
  if (TTransporteHttp::Analisa(tudo.left(corte), false, kMaximo, partes, &leitura) != 0)
    return 0; // decided on the first part already
  const int r2 = TTransporteHttp::Analisa(tudo, fechado, kMaximo, partes, &leitura);
  if (r2 != r)
    qFatal("leitura em partes deu %d, inteira %d", r2, r);
  if (r == 1 && (partes.corpo != inteira.corpo || partes.status != inteira.status))
    qFatal("leitura em partes deu outro corpo");
  return 0;
}
