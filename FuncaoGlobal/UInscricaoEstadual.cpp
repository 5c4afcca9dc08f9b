#include "FuncaoGlobal/UInscricaoEstadual.h"

#include <QStringList>
#include <algorithm>
#include <functional>
#include <map>
#include <vector>

namespace {

using Pesos = std::vector<int>;

int digito(const QString& numero, int posicao)
{
    return numero.at(posicao).digitValue();
}

bool soDigitos(const QString& texto)
{
    return !texto.isEmpty() &&
           std::all_of(texto.begin(), texto.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// The sum of the digits from `inicio` on, each times its weight.
int somaPonderada(const QString& numero, const Pesos& pesos, int inicio = 0)
{
    int soma = 0;
    for (std::size_t i = 0; i < pesos.size(); ++i)
        soma += digito(numero, inicio + int(i)) * pesos[i];
    return soma;
}

// Weights falling from `de` to 2.
Pesos decrescentes(int de)
{
    Pesos pesos;
    for (int peso = de; peso >= 2; --peso)
        pesos.push_back(peso);
    return pesos;
}

// --- Remainder rules of the check digits ------------------------------------------------------
// Modulo 11: eleven minus the remainder, and 0 where that gives 10 or 11.
int moduloOnze(int soma)
{
    const int resto = soma % 11;
    return resto < 2 ? 0 : 11 - resto;
}

// Modulo 11 keeping the last figure of 10 and 11 (0 and 1).
int moduloOnzeMenosDez(int soma)
{
    const int valor = 11 - soma % 11;
    return valor >= 10 ? valor - 10 : valor;
}

// The remainder of the division by 11 itself, its last figure when it is 10.
int restoOnze(int soma)
{
    return soma % 11 % 10;
}

// Modulo 10: ten minus the remainder, 0 for a round sum.
int moduloDez(int soma)
{
    return (10 - soma % 10) % 10;
}

using RegraResto = int (*)(int);

// The shape most states share: a length, the digits the number starts with (any, when none are
// given) and check digits, each computed from all the digits before it with its weights.
struct Formato {
    int tamanho;
    QStringList prefixos;
    std::vector<Pesos> digitos;
    RegraResto regra = moduloOnze;
};

bool confere(const QString& numero, const Formato& formato)
{
    if (numero.size() != formato.tamanho)
        return false;
    if (!formato.prefixos.isEmpty() &&
        std::none_of(formato.prefixos.begin(), formato.prefixos.end(),
                     [&](const QString& prefixo) { return numero.startsWith(prefixo); }))
        return false;
    return std::all_of(formato.digitos.begin(), formato.digitos.end(), [&](const Pesos& pesos) {
        return formato.regra(somaPonderada(numero, pesos)) == digito(numero, int(pesos.size()));
    });
}

using Regra = std::function<bool(const QString&)>;

Regra formatos(std::vector<Formato> lista)
{
    return [lista = std::move(lista)](const QString& numero) {
        return std::any_of(lista.begin(), lista.end(), [&](const Formato& f) { return confere(numero, f); });
    };
}

// Nine digits, the last one by modulo 11 over weights 9 to 2.
Formato noveDigitos(QStringList prefixos = {})
{
    return {9, std::move(prefixos), {decrescentes(9)}};
}

// Thirteen digits with two check digits (Acre, Distrito Federal).
Formato trezeDigitos(QStringList prefixos)
{
    return {13, std::move(prefixos), {{4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}}};
}

// --- The states whose rules do not fit the shared shape ----------------------------------------

// Amapá: "03" and nine digits; a constant added to the sum and the digit that stands for 11 depend
// on the range of the number.
bool amapa(const QString& numero)
{
    if (numero.size() != 9 || !numero.startsWith(QLatin1String("03")))
        return false;
    const int base = numero.left(8).toInt();
    const int constante = base <= 3017000 ? 5 : base <= 3019022 ? 9 : 0;
    const int paraOnze = base > 3017000 && base <= 3019022 ? 1 : 0;
    int valor = 11 - (constante + somaPonderada(numero, decrescentes(9))) % 11;
    if (valor == 10)
        valor = 0;
    else if (valor == 11)
        valor = paraOnze;
    return valor == digito(numero, 8);
}

// Amazonas: a sum below 11 gives eleven minus the sum.
bool amazonas(const QString& numero)
{
    if (numero.size() != 9)
        return false;
    const int soma = somaPonderada(numero, decrescentes(9));
    return (soma < 11 ? 11 - soma : moduloOnze(soma)) == digito(numero, 8);
}

// Bahia: eight or nine digits whose last two are check digits, the second computed first and
// taking part in the first. The first digit (the second one, for nine digits) chooses the
// modulus: 6, 7 and 9 modulo 11, the others modulo 10.
bool bahia(const QString& numero)
{
    const int tamanho = int(numero.size());
    if (tamanho != 8 && tamanho != 9)
        return false;
    const QChar escolha = numero.at(tamanho == 8 ? 0 : 1);
    const RegraResto regra = QStringLiteral("679").contains(escolha) ? moduloOnze : moduloDez;
    const QString base = numero.left(tamanho - 2);
    const int segundo = regra(somaPonderada(base, decrescentes(tamanho - 1)));
    const int primeiro = regra(somaPonderada(base + QString::number(segundo), decrescentes(tamanho)));
    return primeiro == digito(numero, tamanho - 2) && segundo == digito(numero, tamanho - 1);
}

// Goiás: nine digits starting 10, 11, 15 or 20 to 29; a remainder of 1 gives 1 only inside one
// range of numbers, and one old number is valid with either digit.
bool goias(const QString& numero)
{
    if (numero.size() != 9)
        return false;
    const int prefixo = numero.left(2).toInt();
    if (prefixo != 10 && prefixo != 11 && prefixo != 15 && (prefixo < 20 || prefixo > 29))
        return false;
    const int base = numero.left(8).toInt();
    const int informado = digito(numero, 8);
    if (base == 11094402)
        return informado == 0 || informado == 1;
    const int resto = somaPonderada(numero, decrescentes(9)) % 11;
    int valor = 11 - resto;
    if (resto == 0)
        valor = 0;
    else if (resto == 1)
        valor = base >= 10103105 && base <= 10119997 ? 1 : 0;
    return valor == informado;
}

// Minas Gerais: thirteen digits (municipality, order, establishment, two check digits). The
// first check digit is taken over the eleven digits with a zero after the municipality, with
// weights 1 and 2 in turn, adding the figures of each product, up to the next ten.
bool minasGerais(const QString& numero)
{
    if (numero.size() != 13)
        return false;
    const QString comZero = numero.left(3) + QLatin1Char('0') + numero.mid(3, 8);
    int soma = 0;
    for (int i = 0; i < comZero.size(); ++i) {
        const int produto = digito(comZero, i) * (i % 2 == 0 ? 1 : 2);
        soma += produto / 10 + produto % 10;
    }
    if (moduloDez(soma) != digito(numero, 11))
        return false;
    return moduloOnze(somaPonderada(numero, {3, 2, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2})) == digito(numero, 12);
}

// Mato Grosso: eleven digits; shorter numbers are the same with zeros in front.
bool matoGrosso(const QString& numero)
{
    if (numero.size() < 9 || numero.size() > 11)
        return false;
    return confere(numero.rightJustified(11, QLatin1Char('0')), {11, {}, {{3, 2, 9, 8, 7, 6, 5, 4, 3, 2}}});
}

// Rondônia: fourteen digits since the new register; the old nine-digit numbers (municipality,
// company, check digit) take the check digit from the five digits of the company only.
bool rondonia(const QString& numero)
{
    if (numero.size() == 9)
        return moduloOnzeMenosDez(somaPonderada(numero, {6, 5, 4, 3, 2}, 3)) == digito(numero, 8);
    return confere(numero, {14, {}, {{6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}}, moduloOnzeMenosDez});
}

// Roraima: "24" and nine digits; weights 1 to 8, modulo 9.
bool roraima(const QString& numero)
{
    return numero.size() == 9 && numero.startsWith(QLatin1String("24")) &&
           somaPonderada(numero, {1, 2, 3, 4, 5, 6, 7, 8}) % 9 == digito(numero, 8);
}

const Pesos kPesosSaoPaulo = {1, 3, 4, 5, 6, 7, 8, 10};

// São Paulo's rural producers: "P", then twelve digits whose ninth is the check digit of the
// eight before it.
bool produtorRuralSaoPaulo(const QString& digitos)
{
    return digitos.size() == 12 && soDigitos(digitos) &&
           restoOnze(somaPonderada(digitos, kPesosSaoPaulo)) == digito(digitos, 8);
}

// Tocantins: nine digits now; the old eleven-digit numbers carry the kind of company in the
// third and fourth digits (01, 02, 03 or 99), which the check digit leaves out.
bool tocantins(const QString& numero)
{
    if (numero.size() == 9)
        return confere(numero, noveDigitos());
    if (numero.size() != 11)
        return false;
    const QString tipo = numero.mid(2, 2);
    if (tipo != QLatin1String("01") && tipo != QLatin1String("02") && tipo != QLatin1String("03") &&
        tipo != QLatin1String("99"))
        return false;
    return moduloOnze(somaPonderada(numero.left(2) + numero.mid(4, 6), decrescentes(9))) == digito(numero, 10);
}

const std::map<QString, Regra>& regras()
{
    static const std::map<QString, Regra> tabela = {
        {QStringLiteral("AC"), formatos({trezeDigitos({QStringLiteral("01")})})},
        // Alagoas: the third digit is the kind of company (0, 3, 5, 7 or 8).
        {QStringLiteral("AL"), formatos({noveDigitos({QStringLiteral("240"), QStringLiteral("243"),
                                                      QStringLiteral("245"), QStringLiteral("247"),
                                                      QStringLiteral("248")})})},
        {QStringLiteral("AM"), amazonas},
        {QStringLiteral("AP"), amapa},
        {QStringLiteral("BA"), bahia},
        {QStringLiteral("CE"), formatos({noveDigitos()})},
        {QStringLiteral("DF"), formatos({trezeDigitos({QStringLiteral("07"), QStringLiteral("08")})})},
        {QStringLiteral("ES"), formatos({noveDigitos()})},
        {QStringLiteral("GO"), goias},
        {QStringLiteral("MA"), formatos({noveDigitos({QStringLiteral("12")})})},
        {QStringLiteral("MG"), minasGerais},
        {QStringLiteral("MS"), formatos({noveDigitos({QStringLiteral("28"), QStringLiteral("50")})})},
        {QStringLiteral("MT"), matoGrosso},
        {QStringLiteral("PA"), formatos({noveDigitos({QStringLiteral("15")})})},
        {QStringLiteral("PB"), formatos({noveDigitos()})},
        // Pernambuco: nine digits with two check digits; the old fourteen-digit numbers keep
        // the last figure of 10 and 11.
        {QStringLiteral("PE"),
         formatos({{9, {}, {decrescentes(8), decrescentes(9)}},
                   {14, {}, {{5, 4, 3, 2, 1, 9, 8, 7, 6, 5, 4, 3, 2}}, moduloOnzeMenosDez}})},
        {QStringLiteral("PI"), formatos({noveDigitos()})},
        {QStringLiteral("PR"), formatos({{10, {}, {{3, 2, 7, 6, 5, 4, 3, 2}, {4, 3, 2, 7, 6, 5, 4, 3, 2}}}})},
        {QStringLiteral("RJ"), formatos({{8, {}, {{2, 7, 6, 5, 4, 3, 2}}}})},
        {QStringLiteral("RN"), formatos({noveDigitos({QStringLiteral("20")}),
                                         {10, {QStringLiteral("20")}, {decrescentes(10)}}})},
        {QStringLiteral("RO"), rondonia},
        {QStringLiteral("RR"), roraima},
        {QStringLiteral("RS"), formatos({{10, {}, {{2, 9, 8, 7, 6, 5, 4, 3, 2}}}})},
        {QStringLiteral("SC"), formatos({noveDigitos()})},
        {QStringLiteral("SE"), formatos({noveDigitos()})},
        {QStringLiteral("SP"), formatos({{12, {}, {kPesosSaoPaulo, {3, 2, 10, 9, 8, 7, 6, 5, 4, 3, 2}}, restoOnze}})},
        {QStringLiteral("TO"), tocantins},
    };
    return tabela;
}

}  // namespace

bool ConsisteInscricaoEstadual(const QString& numero, const QString& uf)
{
    const QString estado = uf.trimmed().toUpper();
    const auto regra = regras().find(estado);
    if (regra == regras().end())
        return false;
    const QString texto = numero.trimmed().toUpper();
    if (estado == QLatin1String("SP") && texto.startsWith(QLatin1Char('P')))
        return produtorRuralSaoPaulo(texto.mid(1));
    return soDigitos(texto) && regra->second(texto);
}
