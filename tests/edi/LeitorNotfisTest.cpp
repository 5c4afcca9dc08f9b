// The NOTFIS reader: fields cut by column in every customer layout, the grouping of the records
// and the refusals of a file, from small files built column by column.
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include "edi/ULeitorNotfis.h"
#include "tests/support/ImprimeQString.h"

namespace {

QString S(const char* texto)
{
    return QString::fromUtf8(texto);
}

// A fixed-width line: each pair puts its text at its column (from 1); the rest are blanks.
QString Linha(std::initializer_list<std::pair<int, const char*>> campos)
{
    QString linha;
    for (const auto& [coluna, texto] : campos) {
        // Converted before it is measured, so widths count characters and not UTF-8 bytes: "São
        // João do Açaí" takes 16 columns although its accented letters are two bytes each.
        const QString t = S(texto);
        // Pads just as far as this text needs: "LOJA" at column 4 needs 4 - 1 + 4 = 7 characters.
        // The replace below then stays inside the line and swaps equal lengths, so no other column
        // moves. Where two fields overlap, the later pair wins.
        if (linha.size() < coluna - 1 + t.size())
            linha = linha.leftJustified(coluna - 1 + t.size(), QLatin1Char(' '));
        linha.replace(coluna - 1, t.size(), t);
    }
    return linha;
}

const char* kExpedidor = "11222333000181";
const char* kOutroExpedidor = "44555666000199";

QString Cabecalho(const char* destinatario = "")
{
    // With the default empty text the line is still padded to 38 characters and ends there, so the
    // addressee at column 39 reads as blank, which the reader accepts.
    return Linha({{1, "000"}, {4, "CLIENTE"}, {39, destinatario}});
}

QString Expedidor(const char* cnpj = kExpedidor)
{
    return Linha({{1, "311"}, {4, cnpj}});
}

QString Destinatario(const char* nome = "LOJA")
{
    return Linha({{1, "312"}, {4, nome}, {133, "Sao Paulo"}, {186, "sp"}});
}

// A plain-layout NF: number field at 33 (eight characters), 2 volumes, value 150.00, weight 12.50.
QString Nota(const char* numero8, const char* documento = "DOC1")
{
    // The number must have eight characters: a ninth would be overwritten by the date at 41. The
    // last field ends at column 112 (108 + 5 - 1), so the line carries no later amounts and no
    // key. Volumes are typed as 0000200 from column 79, of which the reader stages the first five,
    // 00002.
    return Linha({{1, "313"}, {4, documento}, {26, "2"}, {29, "C"}, {30, "1"}, {33, numero8},
                  {41, "15032026"}, {49, "PECAS"}, {64, "CAIXA"}, {79, "0000200"},
                  {86, "000000000015000"}, {101, "0001250"}, {108, "00250"}});
}

// One list entry is one line of the file, so the line number in a refusal or a staged record is
// the entry's index plus one.
TArquivoNotfis Le(const QStringList& linhas, const TListasClientesNotfis& listas = {},
                  const TOpcoesLeituraNotfis& opcoes = {})
{
    return LeArquivoNotfis(linhas, listas, opcoes);
}

// The reference points into the given file, so the caller must hold the result of Le in a variable
// first. Passing the call to Le directly would leave the reference dangling.
const TGrupoNotfis& PrimeiroGrupo(const TArquivoNotfis& arquivo)
{
    return arquivo.expedidores.at(0).grupos.at(0);
}

// One NF line read under a layout, and what its staged fields must hold.
struct CasoNota {
    const char* nome;
    QStringList cabecalho;  // lines 1 and 2
    QString linha313;
    TListasClientesNotfis listas;
    TOpcoesLeituraNotfis opcoes;
    // Pairs of an index into campo and the exact text expected there; fields not named are not
    // checked. The pointers own nothing, so a text built at run time must outlive the loop that
    // compares it.
    std::vector<std::pair<int, const char*>> esperado;
};

TEST(LeitorNotfis, NfFieldsInEveryLayout)
{
    TListasClientesNotfis deslocado;
    // This list holds the first eight digits of the tax number, 11222333 out of 11222333000181, so
    // it matches the shipper written by Expedidor().
    deslocado.valorDeslocado << S("11222333");
    TListasClientesNotfis cubagem;
    cubagem.cubagem << S("11222333");
    TListasClientesNotfis estendida;
    estendida.chaveEstendida << S("11222333");
    TListasClientesNotfis noveLista;
    // Unlike the other lists here, this one holds the whole fourteen-digit number.
    noveLista.noveDigitos << S(kExpedidor);
    TOpcoesLeituraNotfis otm;
    otm.dhlOtm = true;
    TOpcoesLeituraNotfis conteudo;
    conteudo.conteudo = S("INFORMATICA");
    TOpcoesLeituraNotfis pagadorCubagem;
    pagadorCubagem.pagador = S("99888777000100");
    TListasClientesNotfis cubagemPagador;
    // These are the first eight digits of the payer set in the options and not of the shipper, so
    // the cube can be read in that case only if the payer is looked up too.
    cubagemPagador.cubagem << S("99888777");

    const QStringList plano{Cabecalho(), S("310")};
    // The text at column 4 of this header selects the nine-digit layout with no client list set.
    // The plain header has CLIENTE there and reaches the same layout through noveLista.
    const QStringList scopus{Linha({{1, "000"}, {4, "SCOPUS TECNOLOGIA"}}), S("310")};
    const QString chave1(44, QLatin1Char('1'));
    const QString chave2(44, QLatin1Char('2'));
    // The table below keeps bare pointers into these byte arrays, so they must stay alive and
    // unchanged until the loop at the end has run.
    const QByteArray c1 = chave1.toLatin1();
    const QByteArray c2 = chave2.toLatin1();
    // The CT-e key field (194, 44 wide) overlaps the volume document (214, 10) in that layout.
    const QByteArray cteEstendida = (chave2.left(20) + QStringLiteral("VOL0000001") + chave2.right(14)).toLatin1();
    // The leading 0 is what makes the reader give up column 239 for this key; the fives show up in
    // the result if it does not.
    const QByteArray c0 = (QStringLiteral("0") + QString(43, QLatin1Char('5'))).toLatin1();

    // The layouts differ by shifts. Plain has value at 86, weight at 101 and cube at 108; shifted
    // values start at 84, so weight falls at 84 + 15 = 99 and cube at 99 + 7 = 106. The nine-digit
    // number pushes the date from 41 to 42 and the following fields one column too. For the key
    // starting with 0, the line is cut at 240, which leaves 05 in columns 239 and 240 and puts the
    // real key at 241.
    const std::vector<CasoNota> casos = {
        {"plain layout: last seven of the number, cube zeroed, blanks read as zero",
         plano, Nota("00012345"), {}, {},
         {{NF::Numero, "0012345"}, {NF::Data, "15032026"}, {NF::Volumes, "00002"},
          {NF::Valor, "000000000015000"}, {NF::Peso, "0001250"}, {NF::Cubo, "0"},
          {NF::CondicaoFrete, "C"}, {NF::Meio, "2"}, {NF::Natureza, "PECAS"},
          {NF::Embalagem, "CAIXA"}, {NF::FreteTotal, "0"}, {NF::ChaveNFe, ""}}},
        {"line cut short after column 120: later amounts zero, no key",
         plano, Nota("00012345").left(120), {}, {},
         {{NF::ValorSeguro, "0"}, {NF::ValorCobrar, "0"}, {NF::FreteTotal, "0"}, {NF::ChaveNFe, ""}}},
        {"nine-digit header: number without leading zeros, fields one column right",
         scopus,
         Linha({{1, "313"}, {30, "1"}, {33, "000012345"}, {42, "15032026"}, {80, "00003"},
                {87, "000000000020000"}, {102, "0000400"}, {109, "00500"}, {199, "000000000001000"}}),
         {}, {},
         {{NF::Numero, "12345"}, {NF::Volumes, "00003"}, {NF::Valor, "000000000020000"},
          {NF::Peso, "0000400"}, {NF::Cubo, "00500"}, {NF::FreteTotal, "000000000001000"}}},
        {"nine-digit list of shippers selects the same layout",
         plano, Linha({{1, "313"}, {33, "000000077"}, {42, "01012026"}}), noveLista, {},
         {{NF::Numero, "77"}, {NF::Data, "01012026"}}},
        {"shifted values: value at 84, weight at 99, cube of seven at 106",
         plano,
         Linha({{1, "313"}, {33, "00000001"}, {41, "15032026"}, {84, "000000000030000"},
                {99, "0005000"}, {106, "0000123"}}),
         deslocado, {},
         {{NF::Valor, "000000000030000"}, {NF::Peso, "0005000"}, {NF::Cubo, "0000123"}}},
        {"cube list: the cube is read", plano, Nota("00000002"), cubagem, {}, {{NF::Cubo, "00250"}}},
        {"cube list through the payer chosen for the run", plano, Nota("00000002"), cubagemPagador,
         pagadorCubagem, {{NF::Cubo, "00250"}}},
        {"key starting with 0 is read again from column 241",
         plano, Linha({{1, "313"}, {33, "00000003"}, {41, "15032026"}, {239, c0.constData()}}).left(240) +
                    chave2,
         {}, {}, {{NF::ChaveNFe, c2.constData()}}},
        {"key starting with a letter is read again from column 241",
         plano, Linha({{1, "313"}, {33, "00000003"}, {41, "15032026"}, {239, "AB"}, {241, c1.constData()}}),
         {}, {}, {{NF::ChaveNFe, c1.constData()}}},
        {"extended keys: NF-e key at 504, volume document at 214, CT-e key at 194",
         plano,
         Linha({{1, "313"}, {33, "00000004"}, {41, "15032026"}, {194, c2.constData()},
                {214, "VOL0000001"}, {504, c1.constData()}}),
         estendida, {},
         {{NF::ChaveNFe, c1.constData()}, {NF::ChaveCTe, cteEstendida.constData()}, {NF::DoctoVolume, "VOL0000001"}}},
        {"DHL OTM: release, shipment, keys and protocol; ICMS fields not read",
         plano,
         Linha({{1, "313"}, {33, "00000005"}, {41, "15032026"}, {214, "REL-1"}, {315, "BUY-9"},
                {416, c1.constData()}, {461, "12345678901234"}, {476, c2.constData()}}),
         {}, otm,
         {{NF::OrderRelease, "REL-1"}, {NF::BuyShipment, "BUY-9"}, {NF::ChaveNFe, c1.constData()},
          {NF::ProtocoloNFe, "12345678901234"}, {NF::ChaveCTe, c2.constData()}, {26, ""}}},
        {"content chosen replaces the nature of the goods", plano, Nota("00000006"), {}, conteudo,
         {{NF::Natureza, "INFORMATICA"}}},
    };

    for (const CasoNota& caso : casos) {
        SCOPED_TRACE(caso.nome);
        QStringList linhas = caso.cabecalho;
        linhas << Expedidor() << Destinatario() << caso.linha313;
        const TArquivoNotfis arquivo = Le(linhas, caso.listas, caso.opcoes);
        const TNotaFiscalNotfis& nf = PrimeiroGrupo(arquivo).notas.at(0);
        for (const auto& [indice, valor] : caso.esperado)
            EXPECT_EQ(nf.campo[indice], S(valor)) << "index " << indice;
    }
}

TEST(LeitorNotfis, RecipientPostalCodeAndCity)
{
    struct Caso {
        const char* cep;
        const char* esperado;
    };
    // The field is nine columns wide, 168 to 176. Nine digits with a leading zero lose it,
    // 012345678 giving 12345678, but 01234567 followed by a blank keeps its zero, because there
    // the zero is part of the eight digits.
    for (const Caso& caso : {Caso{"012345678", "12345678"}, Caso{"01234567 ", "01234567"},
                             Caso{"12345678 ", "12345678"}}) {
        const QString destinatario =
            Linha({{1, "312"}, {4, "Loja Um"}, {44, "12345678000100"}, {133, "São João do Açaí"},
                   {168, caso.cep}, {186, "pr"}});
        const auto arquivo = Le({Cabecalho(), S("310"), Expedidor(), destinatario, Nota("00000001")});
        const TDestinatarioNotfis& d = PrimeiroGrupo(arquivo).destinatario;
        EXPECT_EQ(d.cep, S(caso.esperado)) << caso.cep;
        // City and state are put in capitals and the city loses its accents too, while the name
        // further down stays as the shipper typed it.
        EXPECT_EQ(d.cidade, S("SAO JOAO DO ACAI"));
        EXPECT_EQ(d.estado, S("PR"));
        EXPECT_EQ(d.nome, S("Loja Um"));
    }
}

TEST(LeitorNotfis, GroupsCubageRemarksAndPayer)
{
    // In the short cubage layout the real weight stands at 32 and the cubed volumes at 56. The
    // weights are written with a comma and with a dot, and are staged as text.
    const QString cub1 = Linha({{1, "314"}, {8, "00000010"}, {16, "00000020"}, {24, "00000030"},
                                {32, "12,5"}, {40, "00000150"}, {48, "3.75"}, {56, "0003"}});
    // Just the volumes are filled in, so the measures are blank and must be staged as "0", not as
    // empty text.
    const QString cub2 = Linha({{1, "314"}, {56, "0002"}});
    const QStringList linhas{
        Cabecalho(), S("310"), Expedidor(), Destinatario("A"), Nota("00000001"),
        S("      "),  // blanks only: skipped, the group goes on
        cub1, Nota("00000002"), cub2, Linha({{1, "OBS"}, {4, "1"}, {7, "00000002"}, {15, "FRAGIL"}}),
        Linha({{1, "ATE"}, {4, "778899"}}), Linha({{1, "317"}, {44, "99888777000100"}}),
        Linha({{1, "319"}, {4, "000000000004000"}, {19, "000000000004175"}, {184, "123456"}, {190, "001"},
               {216, "999"}, {219, "888888888"}}),
        Destinatario("B"),  // no NF: nothing staged for it
        Expedidor(kOutroExpedidor), Destinatario("C"), Nota("00000003")};
    const TArquivoNotfis arquivo = Le(linhas);

    ASSERT_EQ(arquivo.expedidores.size(), 2u);
    // Recipient B has no NF, so the first shipper ends with one group and not two.
    ASSERT_EQ(arquivo.expedidores[0].grupos.size(), 1u);
    const TGrupoNotfis& a = arquivo.expedidores[0].grupos[0];
    EXPECT_EQ(a.destinatario.nome, S("A"));
    ASSERT_EQ(a.notas.size(), 2u);
    ASSERT_EQ(a.cubagens.size(), 2u);
    // notaFiscal is the index of the NF in the group's own list. The blank line between the first
    // NF and its cubage does not break the link.
    EXPECT_EQ(a.cubagens[0].notaFiscal, 0);
    EXPECT_EQ(a.cubagens[1].notaFiscal, 1);
    EXPECT_EQ(a.cubagens[0].campo[CUB::Altura], S("00000010"));
    EXPECT_EQ(a.cubagens[0].campo[CUB::PesoReal], S("12,5"));
    // The cubage takes over the NF number in its staged form, the last seven characters, while the
    // remark below keeps all eight as written.
    EXPECT_EQ(a.cubagens[0].campo[CUB::NumeroNF], S("0000001"));
    EXPECT_EQ(a.cubagens[1].campo[CUB::Altura], S("0"));
    EXPECT_EQ(a.cubagens[1].campo[CUB::VolumesCubados], S("0002"));
    ASSERT_EQ(a.observacoes.size(), 1u);
    EXPECT_EQ(a.observacoes[0].numero, S("00000002"));
    EXPECT_EQ(a.documentos, QStringList{S("778899")});
    EXPECT_EQ(a.pagador, S("99888777000100"));
    EXPECT_EQ(a.clienteConsultado, S("99888777000100"));
    // The complement line fills both places for the waybill: number and series at 184 and 190, and
    // series and number at 216 and 219. The first pair wins, so 888888888 must not appear.
    EXPECT_EQ(a.complemento.observacao, S(" Conhecimento DHL : 123456 série : 001"));
    // The weight is optional and is dereferenced on the next line, so an absent one has to stop
    // the test here. The last two digits are decimals: 000000000004000 is 40.00 and
    // 000000000004175 is 41.75.
    ASSERT_TRUE(a.complemento.pesoRealInformado);
    EXPECT_DOUBLE_EQ(*a.complemento.pesoRealInformado, 40.0);
    EXPECT_DOUBLE_EQ(*a.complemento.pesoCubadoInformado, 41.75);

    // The payer of the file holds on into the next shipper's groups; the register settings are
    // those of the last client read.
    const TGrupoNotfis& c = arquivo.expedidores[1].grupos.at(0);
    EXPECT_EQ(c.expedidor, S(kOutroExpedidor));
    EXPECT_EQ(c.pagador, S("99888777000100"));
    EXPECT_EQ(c.clienteConsultado, S(kOutroExpedidor));
    ASSERT_EQ(arquivo.pagadores.size(), 1u);
    // The position is that of the 317 record in the file, with the blank line counted.
    EXPECT_EQ(arquivo.pagadores[0].linha, 12);
}

TEST(LeitorNotfis, ComplementSecondFormAndUnreadableWeights)
{
    // Columns 184 to 195 are blank here, so the waybill comes from the second place, where the
    // series (216) stands before the number (219). The first weight holds letters, and neither
    // weight is then reported, although the second alone would read as 41.75.
    const QString comp = Linha({{1, "319"}, {4, "00000000000ABCD"}, {19, "000000000004175"},
                                {216, "002"}, {219, "000777888"}});
    const auto arquivo = Le({Cabecalho(), S("310"), Expedidor(), Destinatario(), Nota("00000001"), comp});
    const TComplementoNotfis& c = PrimeiroGrupo(arquivo).complemento;
    EXPECT_EQ(c.observacao, S(" Conhecimento DHL : 000777888 série : 002"));
    EXPECT_FALSE(c.pesoRealInformado);
    EXPECT_FALSE(c.pesoCubadoInformado);
}

TEST(LeitorNotfis, FiltersAndTheCubageOfARefusedNf)
{
    TOpcoesLeituraNotfis opcoes;
    // The filter is compared with the staged seven-character number, zeros included. The second
    // entry therefore matches the NF written as 00000002.
    opcoes.filtroNF = QStringList{S("12345"), S("0000002")};
    const QStringList linhas{Cabecalho(), S("310"), Expedidor(), Destinatario(),
                             Nota("00012345"),  // reads 0012345: not 12345
                             Linha({{1, "314"}, {56, "0009"}}), Nota("00000002"),
                             Linha({{1, "314"}, {56, "0001"}})};
    const TArquivoNotfis filtrado = Le(linhas, {}, opcoes);
    const TGrupoNotfis& g = PrimeiroGrupo(filtrado);
    ASSERT_EQ(g.notas.size(), 1u);
    EXPECT_EQ(g.notas[0].campo[NF::Numero], S("0000002"));
    ASSERT_EQ(g.cubagens.size(), 1u);
    // The cubage with 0009 followed the NF that was filtered out and goes with it. It must not
    // slip onto the next NF, which keeps just its own 0001.
    EXPECT_EQ(g.cubagens[0].campo[CUB::VolumesCubados], S("0001"));

    // The manifest filter names whole manifests: 123-45 takes document 123, not 12.
    TOpcoesLeituraNotfis manifesto;
    manifesto.filtroManifesto = QStringList{S("123-45")};
    const auto arquivo = Le({Cabecalho(), S("310"), Expedidor(), Destinatario(), Nota("00000001", "123"),
                             Nota("00000002", "12")},
                            {}, manifesto);
    ASSERT_EQ(PrimeiroGrupo(arquivo).notas.size(), 1u);
    EXPECT_EQ(PrimeiroGrupo(arquivo).notas[0].campo[NF::Documento], S("123"));
    // The entry splits at the dash: the part before it is the document to match and the part after
    // it is the service returned. A document that merely begins the same way, 12 against 123,
    // gives no result.
    EXPECT_EQ(ServicoFiltroManifesto({S("123-45")}, S("123")), S("45"));
    EXPECT_FALSE(ServicoFiltroManifesto({S("123-45")}, S("12")));
}

TEST(LeitorNotfis, LongCubageLayoutForTheFirstShippersCubeList)
{
    TListasClientesNotfis listas;
    // With the shipper on this list, 314 lines are cut by the long layout: real weight of twelve
    // characters at 56, cubed volumes at 68 and cubed weight of twelve at 123. In the short layout
    // column 56 holds the cubed volumes.
    listas.cubagem << S("11222333");
    const QString longa = Linha({{1, "314"}, {8, "00000010"}, {56, "000000012.50"}, {68, "00000004"},
                                 {123, "0000000"}});  // cubed weight's last five blank: zero
    // Here the cubed weight fills all twelve columns, 123 to 134, so it is staged as typed, in
    // contrast to the line above.
    const QString longa2 = Linha({{1, "314"}, {56, "1"}, {123, "000000041.75"}});
    const auto arquivo =
        Le({Cabecalho(), S("310"), Expedidor(), Destinatario(), Nota("00000001"), longa, Nota("00000002"), longa2},
           listas);
    const auto& cub = PrimeiroGrupo(arquivo).cubagens;
    ASSERT_EQ(cub.size(), 2u);
    EXPECT_EQ(cub[0].campo[CUB::PesoReal], S("000000012.50"));
    EXPECT_EQ(cub[0].campo[CUB::QtdeVolume], S("0"));
    EXPECT_EQ(cub[0].campo[CUB::PesoCubado], S("0"));
    EXPECT_EQ(cub[0].campo[CUB::VolumesCubados], S("00000004"));
    EXPECT_EQ(cub[1].campo[CUB::PesoCubado], S("000000041.75"));
}

TEST(LeitorNotfis, RefusedFiles)
{
    struct Caso {
        const char* nome;
        QStringList linhas;
        TRecusaNotfis recusa;
        int linha;
    };
    const std::vector<Caso> casos = {
        {"addressed to another firm", {Cabecalho("OUTRA TRANSPORTADORA"), S("310"), Expedidor()},
         TRecusaNotfis::NaoDestinado, 1},
        {"fewer than three lines", {Cabecalho(), S("310")}, TRecusaNotfis::ArquivoInvalido, 3},
        {"line 3 not a shipper", {Cabecalho(), S("310"), Destinatario()}, TRecusaNotfis::ArquivoInvalido, 3},
        {"line 3 without tax number", {Cabecalho(), S("310"), S("311")}, TRecusaNotfis::ExpedidorVazio, 3},
        {"later shipper without tax number",
         {Cabecalho(), S("310"), Expedidor(), Destinatario(), Nota("00000001"), S("311   ")},
         TRecusaNotfis::ArquivoInvalido, 6},
        {"NF date that is none",
         {Cabecalho(), S("310"), Expedidor(), Destinatario(), Nota("00000001"),
          Linha({{1, "313"}, {33, "00000002"}, {41, "31022026"}})},
         TRecusaNotfis::LinhaInvalida, 6},
        {"volumes not a number",
         {Cabecalho(), S("310"), Expedidor(), Destinatario(),
          Linha({{1, "313"}, {33, "00000002"}, {41, "01012026"}, {79, "0A"}})},
         TRecusaNotfis::LinhaInvalida, 5},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        try {
            Le(caso.linhas);
            // Reached only if nothing was thrown. ADD_FAILURE records the failure without
            // throwing, so the remaining cases still run; an exception of another type would leave
            // the loop and fail the test.
            ADD_FAILURE() << "not refused";
        } catch (const EErroNotfis& e) {
            EXPECT_EQ(e.recusa(), caso.recusa);
            EXPECT_EQ(e.linha(), caso.linha);
        }
    }
    // The product word in the header accepts any addressee; a blank addressee is accepted too.
    EXPECT_NO_THROW(Le({Cabecalho("KORVELTA CARGAS"), S("310"), Expedidor()}));
    EXPECT_NO_THROW(Le({Cabecalho(), S("310"), Expedidor()}));
}

TEST(LeitorNotfis, WindowsCodePageBytesAndDecimalsOfEitherSeparator)
{
    // "312LOJA" is 7 characters and the 125 blanks bring the line to 132, so the city starts at
    // column 133. Byte C3 is Ã in Windows-1252, but in UTF-8 it would need a continuation byte
    // that the O after it is not, so a UTF-8 reading would spoil the city.
    const QByteArray bytes = QByteArray("000CLIENTE\r\n310\r\n311") + kExpedidor +
                             "\r\n312LOJA" + QByteArray(125, ' ') + "S\xC3O PAULO\r\n" +
                             Nota("00000001").toLatin1() + "\r\n";
    const auto arquivo = LeArquivoNotfis(bytes, {}, {});
    EXPECT_EQ(PrimeiroGrupo(arquivo).destinatario.cidade, S("SAO PAULO"));
    EXPECT_EQ(PrimeiroGrupo(arquivo).notas.size(), 1u);

    // 12.5 has an exact binary form, so plain equality holds here; a value such as 12.1 would call
    // for more care.
    EXPECT_EQ(LeDecimalCubagem(S("12,5")), 12.5);
    EXPECT_EQ(LeDecimalCubagem(S(" 12.5 ")), 12.5);
    EXPECT_FALSE(LeDecimalCubagem(S("1x")));
}

}  // namespace
