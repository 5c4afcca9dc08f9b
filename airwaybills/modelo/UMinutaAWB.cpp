/*
 * Fills a spreadsheet template with the data of an air waybill and saves it under a new,
 * time-stamped name. PreencheMinutaExcel drives the work: it checks the template's name, downloads
 * the template, reads the waybill, shipper and invoices into a DadosMinutaAWB, picks a layout from
 * the name, has the cells written and saves the workbook. Each layout is a method of Preenchimento
 * with fixed cell addresses, so a change in a template must be matched there. One timestamp, taken
 * when the data is read, serves both the cells and the output name.
 */
#include "airwaybills/modelo/UMinutaAWB.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <exception>
#include <cmath>

#include "platform/db/Connection.h"
#include "platform/db/Currency.h"
#include "platform/db/Dataset.h"
#include "platform/office/ModeloXlsx.h"

namespace {

using Celulas = QList<std::pair<const char*, QString>>;

// "AB12" -> row 12, column 28.
std::pair<int, int> posicao(const char* celula)
{
    // The letters are read as a base-26 number whose digits run from 1 to 26: for "AB", A gives 1,
    // then 1 * 26 + 2 = 28. The loop accepts capitals only, so addresses must be written in upper
    // case.
    int coluna = 0;
    const char* p = celula;
    for (; *p >= 'A' && *p <= 'Z'; ++p)
        coluna = coluna * 26 + (*p - 'A' + 1);
    // The pointer has stopped at the first digit, so what is left of the text is the row.
    return {QByteArray(p).toInt(), coluna};
}

// A field as its text form shows it: numbers with the decimal comma and no trailing zeros.
QString textoDoCampo(const korv::db::Field& campo)
{
    if (campo.isNull())
        return {};
    switch (campo.dataType()) {
    case korv::db::FieldType::Float:
    case korv::db::FieldType::Currency: {
        // Removing the points drops the thousands separators before the zeros are trimmed:
        // "1.234,5000" becomes "1234,5000" and then "1234,5".
        QString texto = campo.asCurrency().toText(4).remove(QLatin1Char('.'));
        while (texto.endsWith(QLatin1Char('0')))
            texto.chop(1);
        // The zero loop stops at the comma, so "100,0000" is cut to "100," and then to "100"; the
        // zeros of the whole part are kept.
        if (texto.endsWith(QLatin1Char(',')))
            texto.chop(1);
        return texto;
    }
    default:
        return campo.asString();
    }
}

// Takes the current row alone and keys it by lower-case column name, the form in which the layouts
// ask for fields. Without a row the hash stays empty, which is how PreencheMinutaExcel recognises
// an unknown waybill.
QHash<QString, QString> linha(korv::db::Dataset& dados)
{
    QHash<QString, QString> campos;
    if (dados.eof())
        return campos;
    for (int i = 0; i < dados.fieldCount(); ++i)
        campos.insert(dados.field(i).name().toLower(), textoDoCampo(dados.field(i)));
    return campos;
}

// Writes one waybill into the first sheet of the workbook. It keeps references to the workbook and
// the data and copies neither, so both must outlive it. The layout methods build on the small
// helpers for cells, freight and delivery boxes, and invoices; saving is left to the caller.
class Preenchimento {
public:
    Preenchimento(korv::office::ModeloXlsx& pasta, const DadosMinutaAWB& dados)
        : m_pasta(pasta), m_aba(pasta.primeiraAba()), m(dados.minuta), e(dados.expedidor), m_dados(dados)
    {
    }

    void escreve(const char* celula, const QString& texto)
    {
        const auto [l, c] = posicao(celula);
        m_pasta.escreveCelula(m_aba, l, c, texto);
    }
    // Cells are written in list order, so a cell named twice would keep the last text.
    void escreve(const Celulas& celulas)
    {
        for (const auto& [celula, texto] : celulas)
            escreve(celula, texto);
    }
    // A field absent from the row gives an empty text, so a misspelt or renamed column shows up as
    // an empty cell and not as an error.
    QString mi(const char* campo) const { return m.value(QLatin1String(campo)); }
    QString ex(const char* campo) const { return e.value(QLatin1String(campo)); }

    // Prepaid ("N") and collect ("S") boxes; any other value leaves a blank in both.
    void frete(const char* pago, const char* cobrar)
    {
        // The unticked box is emptied when the other one is ticked, whereas an unknown value
        // writes a space into both. Either way a mark already in the template is overwritten.
        const QString frap = mi("frap");
        if (frap == QLatin1String("N"))
            escreve({{pago, QStringLiteral("X")}, {cobrar, QString()}});
        else if (frap == QLatin1String("S"))
            escreve({{pago, QString()}, {cobrar, QStringLiteral("X")}});
        else
            escreve({{pago, QStringLiteral(" ")}, {cobrar, QStringLiteral(" ")}});
    }
    // Home delivery ("D") or the other box.
    void entrega(const char* domicilio, const char* outra)
    {
        // Exactly one of the two boxes is ticked, since anything but "D", even an empty field,
        // goes to the second one.
        const bool d = mi("imprimir") == QLatin1String("D");
        escreve({{domicilio, d ? QStringLiteral("X") : QStringLiteral(" ")}, {outra, d ? QStringLiteral(" ") : QStringLiteral("X")}});
    }
    // Each invoice number and "/" before what the cell holds: the last invoice comes first.
    void listaNotas(const char* celula)
    {
        // Each pass reads the cell back and puts the next number in front. With invoices 101 and
        // 102 an empty cell becomes "101/" and then "102/101/". Text already in the template stays
        // at the end, and without invoices the cell is not touched.
        const auto [l, c] = posicao(celula);
        for (const auto& nota : m_dados.notas)
            m_pasta.escreveCelula(m_aba, l, c, nota.first + QLatin1Char('/') + m_pasta.leCelula(m_aba, l, c));
    }
    // The general layout's grid: blocks of two rows (37-38) with seven invoices each.
    void gradeNotas()
    {
        const qsizetype total = m_dados.notas.size();
        // Rounded up, with at least one block: 0 to 7 invoices need one, 8 need two, 15 need
        // three.
        const int blocos = std::max<int>(1, int(std::ceil(double(total) / 7.0)));
        // Repeats rows 1 to 4 at the top of every printed page, as the added blocks can push the
        // grid beyond the first.
        m_pasta.defineTitulosImpressao(m_aba, QStringLiteral("$1:$4"));
        // The first block is in the template already, so copying starts at 1. With three blocks,
        // rows 37-38 are copied to 39 and 41. This must come before the values are written, or the
        // copies would carry the first block's invoices.
        for (int b = 1; b < blocos; ++b)
            m_pasta.copiaLinhas(m_aba, 37, 38, 37 + 2 * b);
        for (qsizetype i = 0; i < total; ++i) {
            // Number and value sit side by side in the lower row of a block. The ninth invoice (i
            // = 8) goes to row 38 + 2 * 1 = 40, columns 3 and 4; the last pair of a block takes
            // columns 13 and 14.
            const int linhaValor = 38 + 2 * int(i / 7);
            const int coluna = 1 + 2 * int(i % 7);
            m_pasta.escreveCelula(m_aba, linhaValor, coluna, m_dados.notas[i].first);
            m_pasta.escreveCelula(m_aba, linhaValor, coluna + 1, m_dados.notas[i].second);
        }
    }

    void geral();
    void azu();
    void gol();
    void jem();
    // The TAM template has a filler of its own.
    void PreencheMinutaTAM();

private:
    korv::office::ModeloXlsx& m_pasta;
    QString m_aba;
    // Both hashes belong to the DadosMinutaAWB given to the constructor, the same object that
    // m_dados refers to.
    const QHash<QString, QString>& m;
    const QHash<QString, QString>& e;
    const DadosMinutaAWB& m_dados;
};

// In this template the boxes are part of the label text, so whole labels are rewritten with or
// without the X, and the frete and entrega helpers are not used.
void Preenchimento::geral()
{
    const QString frap = mi("frap");
    escreve("A1", QStringLiteral("MINUTA PARA DESPACHO - MD ") + m_dados.transportadora);
    if (frap == QLatin1String("N"))
        escreve({{"A5", QStringLiteral("( X ) FRETE PAGO")}, {"D5", QStringLiteral("  (    ) FRETE A COBRAR")}});
    else if (frap == QLatin1String("S"))
        escreve({{"A5", QStringLiteral("(   ) FRETE PAGO")}, {"D5", QStringLiteral("  ( X ) FRETE A COBRAR")}});
    else
        escreve({{"A5", QStringLiteral("(   ) FRETE PAGO")}, {"D5", QStringLiteral("  (   ) FRETE A COBRAR")}});
    escreve("G5", mi("imprimir") == QLatin1String("D") ? QStringLiteral("  ( X ) ENTREGA A DOMICILIO")
                                                       : QStringLiteral("  (   ) ENTREGA A DOMICILIO"));
    const QString conta = mi("contacorrente");
    // The account box has no field of its own: it counts as ticked as soon as an account number
    // exists.
    escreve("K5", conta.isEmpty() ? QStringLiteral("(   ) DÉBITO EM C/C N°") : QStringLiteral("( X ) DÉBITO EM C/C N° ") + conta);
    escreve({
        {"L20", mi("seguradora") + QLatin1Char(' ') + mi("apolice")},
        {"A12", QStringLiteral("Nome: ") + ex("nome")},
        {"A13", QStringLiteral("CNPJ / CPF: ") + ex("codigo_cnpj_cpf")},
        {"E13", QStringLiteral("I.E: ") + ex("insc_est")},
        {"A14", ex("endereco")},
        {"E14", QStringLiteral("N°: ") + ex("endereco_nr")},
        {"C15", QStringLiteral("Bairro: ") + ex("bairro")},
        {"E15", QStringLiteral("CEP: ") + ex("cep")},
        {"A16", QStringLiteral("Fone: ") + ex("fone1")},
        {"D16", QStringLiteral("CIDADE: ") + ex("descricao")},
        {"A17", QStringLiteral("ESTADO: ") + ex("sig_estado")},
        {"H12", QStringLiteral("Nome: ") + mi("nome_cliente")},
        {"H13", QStringLiteral("CNPJ / CPF: ") + mi("codigo_cnpj_cpf")},
        {"L13", QStringLiteral("I.E: ") + mi("insc_est")},
        {"H14", mi("endereco")},
        {"M14", QStringLiteral("N°: ") + mi("endereco_nr")},
        {"J15", QStringLiteral("Bairro: ") + mi("bairro")},
        {"L15", QStringLiteral("CEP: ") + mi("cep")},
        {"H16", QStringLiteral("Fone: ") + mi("fone")},
        {"K16", QStringLiteral("CIDADE: ") + mi("descricao")},
        {"H17", QStringLiteral("ESTADO: ") + mi("sig_estado")},
        {"I28", mi("emissor")},
        {"A19", mi("qtdevolumes")},
        {"C19", mi("peso_real")},
        {"E19", mi("embalagem")},
        {"H19", mi("conteudo")},
        {"M1", mi("awb")},
        {"A24", mi("ds_servico_awb") + QStringLiteral(" VIA: ") + mi("via")},
        {"A34", QStringLiteral("Nome: ") + mi("nome_transportadora")},
        {"H34", QStringLiteral("CNPJ / CPF: ") + mi("cnpj_transportadora")},
        {"K34", QStringLiteral("I.E: ") + mi("insc_est_transportadora")},
        {"A35", QStringLiteral("Endereço: ") + mi("endereco_transportadora")},
        {"H35", QStringLiteral("Bairro: ") + mi("bairro_transportadora")},
        {"K35", QStringLiteral("Cidade: ") + mi("cidade_transportadora") + QLatin1Char(' ') + mi("estado_transportadora")},
    });
    // Copies rows from 37 down, below every fixed cell written above, whose lowest row is 35. A
    // new fixed cell below row 36 could collide with the added blocks.
    gradeNotas();
}

void Preenchimento::azu()
{
    frete("E10", "J10");
    // The home delivery cell goes first in the call, although it lies to the right of the other
    // one here.
    entrega("J12", "E12");
    const QString conta = mi("contacorrente");
    if (conta.isEmpty())
        escreve({{"N10", QStringLiteral(" ")}, {"O10", QStringLiteral("DÉBITO EM C/C N°")}});
    else
        escreve({{"N10", QStringLiteral("X")}, {"O10", QStringLiteral("DÉBITO EM C/C N° ") + conta}});
    escreve({
        {"E29", mi("seguradora")},
        {"E28", mi("apolice")},
        {"A15", QStringLiteral("NOME: ") + ex("nome")},
        {"A16", QStringLiteral("CNPJ / CPF: ") + ex("codigo_cnpj_cpf")},
        {"A17", QStringLiteral("INSC. EST.: ") + ex("insc_est")},
        {"A18", QStringLiteral("RUA/AV.: ") + ex("endereco")},
        {"K18", QStringLiteral("N°: ") + ex("endereco_nr")},
        {"D19", QStringLiteral("BAIRRO: ") + ex("bairro")},
        {"G21", QStringLiteral("CEP: ") + ex("cep")},
        {"A20", QStringLiteral("FONE: ") + ex("fone1")},
        {"F20", QStringLiteral("CIDADE: ") + ex("descricao")},
        {"A21", QStringLiteral("ESTADO: ") + ex("sig_estado")},
        {"M15", QStringLiteral("NOME: ") + mi("nome_cliente")},
        {"M16", QStringLiteral("CNPJ/CPF: ") + mi("codigo_cnpj_cpf")},
        {"M17", QStringLiteral("INSC. EST.: ") + mi("insc_est")},
        {"M18", QStringLiteral("RUA/AV: ") + mi("endereco")},
        {"X18", QStringLiteral("N°: ") + mi("endereco_nr")},
        {"R19", QStringLiteral("BAIRRO: ") + mi("bairro")},
        {"V21", QStringLiteral("CEP: ") + mi("cep")},
        {"M20", QStringLiteral("FONE: ") + mi("fone")},
        {"S20", QStringLiteral("CIDADE: ") + mi("descricao")},
        {"M21", QStringLiteral("ESTADO: ") + mi("sig_estado")},
        {"M36", mi("emissor")},
        {"A23", mi("qtdevolumes")},
        {"C23", mi("peso_real")},
        {"M23", mi("embalagem")},
        {"P23", mi("conteudo")},
        {"R1", QStringLiteral("Nº ") + mi("awb")},
        {"C8", QString()},
        {"G8", QString()},
        {"N8", QString()},
        {"T8", QString()},
    });
    // Upper case makes the search independent of how the service was typed. The first match wins,
    // so a name with both "10" and "2" ticks C8, and a name that matches nothing falls to T8.
    // "AMANH" stops before the accented letter. The four boxes were emptied in the list above,
    // which therefore has to run before the X is written.
    const QString servico = mi("ds_servico_awb").toUpper();
    const char* marca = servico.contains(QLatin1String("10"))      ? "C8"
                        : servico.contains(QLatin1String("2"))     ? "G8"
                        : servico.contains(QLatin1String("AMANH")) ? "N8"
                                                                   : "T8";
    escreve(marca, QStringLiteral("X"));
    listaNotas("T27");
}

void Preenchimento::gol()
{
    frete("A7", "J7");
    entrega("P7", "Y7");
    // The account, the shipper's state registration and the weight are written twice, the second
    // time 40 rows lower: AI7 and AI47, L11 and L51, E21 and E61. Change such a pair together.
    const QString conta = mi("contacorrente");
    if (conta.isEmpty())
        escreve("AI7", QString());
    else
        escreve({{"AI7", conta}, {"AI47", conta}});
    escreve("AF22", mi("seguradora"));
    // Without a policy number neither cell is written, so both keep what the template holds.
    if (!mi("apolice").isEmpty())
        escreve({{"AI21", mi("apolice")}, {"AC21", QStringLiteral("X")}});
    escreve({
        {"A9", ex("nome")},
        {"A11", ex("codigo_cnpj_cpf")},
        {"L11", ex("insc_est")},
        {"L51", ex("insc_est")},
        {"A13", ex("endereco")},
        {"P13", ex("endereco_nr")},
        {"A17", ex("bairro")},
        {"O17", ex("cep")},
        {"A15", ex("fone1")},
        {"F17", ex("descricao")},
        {"M17", ex("sig_estado")},
        {"T9", mi("nome_cliente")},
        {"T11", mi("codigo_cnpj_cpf")},
        {"AH11", mi("insc_est")},
        {"T13", mi("endereco")},
        {"AI13", mi("endereco_nr")},
        {"T17", mi("bairro")},
        {"AI17", mi("cep")},
        {"T15", mi("fone")},
        {"AB17", mi("descricao")},
        {"AH17", mi("sig_estado")},
        {"L29", mi("emissor")},
        {"D29", m_dados.agora.date().toString(QStringLiteral("MM/dd/yyyy"))},
        {"A21", mi("qtdevolumes")},
        {"E21", mi("peso_real")},
        {"E61", mi("peso_real")},
        {"I21", mi("embalagem")},
        {"P21", mi("conteudo")},
        {"AI1", QStringLiteral("Nº ") + mi("awb")},
    });
    const QString servico = mi("ds_servico_awb").toUpper();
    // The tests run from top to bottom and stop at the first hit: a name with "10" and "EXPRESS"
    // ticks J6, not P6. AF6 takes the services that match none. The other boxes are not cleared,
    // so the template has to come with them empty.
    const char* marca = servico.contains(QLatin1String("10"))        ? "J6"
                        : servico.contains(QLatin1String("PROXIMO")) ? "A6"
                        : servico.contains(QLatin1String("EXPRESS")) ? "P6"
                        : servico.contains(QLatin1String("DOCUM"))   ? "Y6"
                                                                     : "AF6";
    escreve(marca, QStringLiteral("X"));
    listaNotas("E26");
}

// This layout has freight boxes but writes no delivery, service, account or insurance cells. It is
// also the one that uses the total cubed weight, next to the real weight.
void Preenchimento::jem()
{
    frete("Z29", "AK29");
    escreve({
        {"I7", ex("nome")},
        {"E6", ex("codigo_cnpj_cpf")},
        {"AS6", ex("insc_est")},
        {"I8", ex("endereco")},
        {"BC8", ex("endereco_nr")},
        {"BM9", ex("cep")},
        {"H10", ex("fone1")},
        {"G9", ex("descricao")},
        {"BE9", ex("sig_estado")},
        {"K14", mi("nome_cliente")},
        {"E13", mi("codigo_cnpj_cpf")},
        {"AS13", mi("insc_est")},
        {"I15", mi("endereco")},
        {"BC15", mi("endereco_nr")},
        {"BM16", mi("cep")},
        {"H17", mi("fone")},
        {"G16", mi("descricao")},
        {"BE16", mi("sig_estado")},
        {"BL4", m_dados.agora.toString(QStringLiteral("hh:mm dd/MM/yyyy"))},
        {"D25", mi("qtdevolumes")},
        {"D27", mi("peso_real")},
        {"D29", mi("pesocubadototal")},
        {"L4", mi("awb")},
    });
    listaNotas("H21");
}

// Neither freight nor delivery boxes are written here, so those parts stay as the template has
// them. K47 is likewise left alone when there is no account.
void Preenchimento::PreencheMinutaTAM()
{
    if (!mi("contacorrente").isEmpty())
        escreve("K47", mi("contacorrente"));
    escreve({
        {"I42", mi("seguradora")},
        {"F42", mi("apolice")},
        {"B8", ex("nome")},
        {"B10", ex("codigo_cnpj_cpf")},
        {"F10", ex("insc_est")},
        {"B12", ex("endereco")},
        {"H12", ex("endereco_nr")},
        {"B16", ex("bairro")},
        {"G16", ex("cep")},
        {"D14", ex("fone1")},
        {"D16", ex("descricao")},
        {"F16", ex("sig_estado")},
        {"I8", mi("nome_cliente")},
        {"I10", mi("codigo_cnpj_cpf")},
        {"M10", mi("insc_est")},
        {"I12", mi("endereco")},
        {"P12", mi("endereco_nr")},
        {"I16", mi("bairro")},
        {"M16", mi("cep")},
        {"J14", mi("fone")},
        {"J16", mi("descricao")},
        {"L16", mi("sig_estado")},
        {"B40", mi("qtdevolumes")},
        {"C40", mi("peso_real")},
        {"F40", mi("embalagem")},
        {"J40", mi("conteudo")},
        {"M2", mi("awb")},
        {"I44", mi("valor_dec_transp")},
    });
    listaNotas("B42");
}

}  // namespace

// Looks for a fragment anywhere in the name, in any case, so folder-like prefixes or suffixes do
// not matter: "MinutaGol.xlsx" gives GOL. The tests are made in order and the first hit decides;
// an unknown name gets the general layout.
LayoutMinutaAWB LayoutDaMinutaAWB(const QString& modelo)
{
    const QString nome = modelo.toUpper();
    if (nome.contains(QLatin1String("MINUTATAM")))
        return LayoutMinutaAWB::TAM;
    if (nome.contains(QLatin1String("MINUTAAZU")))
        return LayoutMinutaAWB::AZU;
    if (nome.contains(QLatin1String("MINUTAGOL")))
        return LayoutMinutaAWB::GOL;
    if (nome.contains(QLatin1String("JEM")))
        return LayoutMinutaAWB::JEM;
    return LayoutMinutaAWB::Geral;
}

QString ModeloXlsxDaMinutaAWB(const QString& modelo)
{
    // Only a name ending in ".xls" gains the "x": "Minuta.xls" becomes "Minuta.xlsx", while
    // "Minuta.xlsx" does not end that way and is left as it is.
    return modelo.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive) ? modelo + QLatin1Char('x') : modelo;
}

QString NomeSaidaMinutaAWB(const QString& modelo, const QDateTime& agora)
{
    // Fifteen digits down to the millisecond, with a 24-hour clock, so 14:07:09.042 ends the stamp
    // with 140709042. Outputs made at different moments get different names.
    const QString carimbo = agora.toString(QStringLiteral("yyMMddhhmmsszzz"));
    // The stamp goes in before the first dot, which keeps the extension at the end; a name without
    // a dot gets it appended.
    const qsizetype ponto = modelo.indexOf(QLatin1Char('.'));
    return ponto < 0 ? modelo + carimbo : modelo.left(ponto) + carimbo + modelo.mid(ponto);
}

DadosMinutaAWB LeDadosMinutaAWB(korv::db::Connection& conexao, const QString& transportadora, const QString& awb)
{
    DadosMinutaAWB dados;
    dados.transportadora = transportadora;
    // Taken once, so the time printed in a cell and the one in the file name agree.
    dados.agora = QDateTime::currentDateTime();
    korv::db::Dataset minuta(&conexao, QStringLiteral("select * from dbo.stored_minuta_awb(:transp, :awb)"));
    minuta.setParamValues({transportadora, awb});
    minuta.open();
    dados.minuta = linha(minuta);
    korv::db::Dataset expedidor(&conexao, QStringLiteral("select codigo_cnpj_cpf, nome, endereco, descricao, bairro, cep, "
                                                         "sig_estado, fone1, insc_est, fone2, email, contato1, endereco_nr "
                                                         "from dbo.view_pesquisacliente where codigo_cnpj_cpf = :cnpj"));
    // The shipper's key comes from the waybill row, so that query has to be read first. When no
    // waybill was found the reads still run, and the caller rejects the result by its empty
    // minuta.
    expedidor.setParamValues({dados.minuta.value(QStringLiteral("cnpj_expedidor"))});
    expedidor.open();
    dados.expedidor = linha(expedidor);
    korv::db::Dataset notas(&conexao, QStringLiteral("select numero_notafiscal, valor_notafiscal from dbo.getawbndnf(:transp, :awb)"));
    notas.setParamValues({transportadora, awb});
    notas.open();
    // The query's order is kept, and it decides both the places in the grid and the order in
    // listaNotas.
    for (notas.first(); !notas.eof(); notas.next())
        dados.notas.append({notas.field(0).asString(), textoDoCampo(notas.field(1))});
    return dados;
}

void PreencheMinutaAWB(korv::office::ModeloXlsx& pasta, LayoutMinutaAWB layout, const DadosMinutaAWB& dados)
{
    Preenchimento p(pasta, dados);
    // There is no default case, so a layout added to the enum without a case here would leave the
    // template unfilled.
    switch (layout) {
    case LayoutMinutaAWB::Geral:
        p.geral();
        break;
    case LayoutMinutaAWB::AZU:
        p.azu();
        break;
    case LayoutMinutaAWB::GOL:
        p.gol();
        break;
    case LayoutMinutaAWB::JEM:
        p.jem();
        break;
    case LayoutMinutaAWB::TAM:
        p.PreencheMinutaTAM();
        break;
    }
}

// Slashes, backslashes and colons are outside the accepted set, and ".." is refused separately
// because single dots are allowed. "Minuta_Gol.xlsx" passes; "a/b.xlsx" and "a..xlsx" do not.
bool NomeArquivoFormularioValido(const QString& nome)
{
    static const QRegularExpression forma(QStringLiteral("^[A-Za-z0-9_ .-]+$"));
    return forma.match(nome).hasMatch() && !nome.contains(QLatin1String("..")) && !nome.trimmed().isEmpty();
}

QString PreencheMinutaExcel(korv::db::Connection& conexao, const AmbienteMinutaAWB& ambiente, const QString& modelo,
                            const QString& transportadora, const QString& awb)
{
    // Every failure goes through here: the reason is shown if there is a hook, and the empty path
    // returned tells the caller that no file was made.
    const auto falha = [&](const QString& motivo) {
        if (ambiente.mensagemErro)
            ambiente.mensagemErro(QStringLiteral("Ocorreu o seguinte erro: ") + motivo);
        return QString();
    };
    const QString nome = ModeloXlsxDaMinutaAWB(modelo.trimmed());
    if (!NomeArquivoFormularioValido(nome))
        return falha(QStringLiteral("Nome de modelo inválido: %1").arg(modelo));
    try {
        const QDir pasta(ambiente.pasta);
        const QString copia = pasta.filePath(nome);
        {
            // The download goes to a unique temporary name, so an earlier copy of the template
            // survives a failed download. Being in the same folder, the file can then simply be
            // renamed.
            QTemporaryFile baixado(pasta.filePath(nome + QStringLiteral(".XXXXXX")));
            if (!baixado.open())
                return falha(QStringLiteral("Não foi possível criar um arquivo em %1.").arg(QDir::toNativeSeparators(pasta.path())));
            // Opening was needed to create the file and fix its name; closing it lets baixaModelo
            // write to it by that name.
            baixado.close();
            QString erro;
            if (!ambiente.baixaModelo || !ambiente.baixaModelo(nome, baixado.fileName(), erro))
                return falha(erro.isEmpty() ? QStringLiteral("Não foi possível baixar o modelo %1.").arg(nome) : erro);
            // Rename does not replace an existing file, so the old copy has to go first.
            QFile::remove(copia);
            if (!baixado.rename(copia))
                return falha(QStringLiteral("Não foi possível gravar o modelo %1.").arg(QDir::toNativeSeparators(copia)));
            // After the rename the object refers to the final file and would delete it at the end
            // of this block. On the early returns above, automatic removal is still on and clears
            // the temporary file.
            baixado.setAutoRemove(false);
        }
        DadosMinutaAWB dados = LeDadosMinutaAWB(conexao, transportadora, awb);
        if (dados.minuta.isEmpty())
            return falha(QStringLiteral("AWB %1 %2 não encontrado.").arg(transportadora, awb));
        korv::office::ModeloXlsx planilha(copia);
        PreencheMinutaAWB(planilha, LayoutDaMinutaAWB(nome), dados);
        // The result gets its own name beside the template copy, so filled forms do not replace
        // one another.
        const QString saida = pasta.filePath(NomeSaidaMinutaAWB(nome, dados.agora));
        planilha.grava(saida);
        if (ambiente.abre)
            ambiente.abre(saida);
        return saida;
    } catch (const std::exception& erro) {
        // Exceptions from the database or the workbook end as a message and an empty path, like
        // the other failures.
        return falha(QString::fromUtf8(erro.what()));
    }
}
