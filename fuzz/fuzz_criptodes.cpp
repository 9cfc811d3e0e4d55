// The hexadecimal and DES field forms against any bytes: every form comes
// back as it went, within what each form keeps (texts of characters from 32
// up, at most 996 of them; the password form up to 1000 bytes).
#include <QByteArray>
#include <cstdint>
#include <cstdlib>

#include "crypto/TCriptodes.h"

namespace {
void Exige(bool condicao, const char *o_que) {
  if (!condicao)
    qFatal("%s", o_que);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho) {
  if (tamanho < 1)
    return 0;
  // First byte: key length (0..15); then the key, then the text.
  const qsizetype nchave = qMin<qsizetype>(dados[0] & 15, qsizetype(tamanho) - 1);
  const QByteArray chave(reinterpret_cast<const char *>(dados) + 1, nchave);
  const QByteArray texto(reinterpret_cast<const char *>(dados) + 1 + nchave,
                         qsizetype(tamanho) - 1 - nchave);

  Exige(TCriptodes::HexToStr(TCriptodes::StrToHex(texto)) == texto, "hexadecimal de ida e volta");
  Exige(TCriptodes::normaliza_chave(chave).size() % 8 == 0, "chave normalizada");
  Exige(TCriptodes::normaliza_texto(texto).size() % 8 == 0, "texto normalizado");
  (void)TCriptodes::HexToStr(texto); // any text as hexadecimal

  TCriptodes c;
  // Both forms give back the text up to its first byte below 32.
  const QByteArray limpo = TCriptodes::GetStringLimpa(texto);
  const QByteArray hex = c.cripto_senhahex(texto, chave);
  if (texto.size() <= TCriptodes::kTamanhoMaximo)
    Exige(c.decripto_senhahex(hex, chave) == limpo, "forma de senha de ida e volta");
  else
    Exige(hex.isEmpty(), "forma de senha além do limite");

  QByteArray cifrado;
  const int r = c.cripto_texto(chave, texto, cifrado);
  if (texto.size() > TCriptodes::kTamanhoMaximoTexto) {
    Exige(r == -1, "forma de texto além do limite");
  } else {
    Exige(r == 0, "forma de texto cifra");
    QByteArray volta;
    Exige(c.decripto_texto(chave, cifrado, volta) == 0, "forma de texto decifra");
    Exige(volta == limpo, "forma de texto de ida e volta");
  }
  // Any text as a cipher text of either form: no failure but a clean -1.
  QByteArray saida;
  const int rd = c.decripto_texto(chave, texto, saida);
  Exige(rd == 0 || rd == -1, "decifra texto qualquer");
  (void)c.decripto_senhahex(texto, chave);
  return 0;
}
