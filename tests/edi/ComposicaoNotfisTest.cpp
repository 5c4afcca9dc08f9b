// The values a NOTFIS recipient group gives its notes: content and packaging, who pays, volumes,
// weights by customer layout and transport, the customer's freight, pre-issue, the observation
// from the remarks or the complement, and the cubage row of each NF.
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include "edi/UComposicaoNotfis.h"
#include "tests/support/ImprimeQString.h"

using korv::db::Currency;

namespace {

QString S(const char* texto)
{
    return QString::fromUtf8(texto);
}

// The numeric fields start as "0" because a blank weight beside a non-zero cube is refused, so a
// test names only what it is about. Transport "2" and condition "C" are defaults the expectations
// rest on. The pairs are written last and replace them.
TNotaFiscalNotfis Nota(std::initializer_list<std::pair<int, const char*>> campos)
{
    TNotaFiscalNotfis nf;
    nf.linha = 5;
    for (int i : {NF::Volumes, NF::Valor, NF::Peso, NF::Cubo, NF::ValorSeguro, NF::ValorCobrar, NF::FretePeso,
                  NF::AdValorem, NF::Taxas, NF::FreteTotal})
        nf.campo[i] = S("0");
    nf.campo[NF::Meio] = S("2");
    nf.campo[NF::CondicaoFrete] = S("C");
    for (const auto& [indice, valor] : campos)
        nf.campo[indice] = S(valor);
    return nf;
}

// nota is the zero-based position in the group's notas, not the NF's number. Fields 1 to 7 start
// as "0" before the pairs replace them; field 0 keeps its initial value unless a pair sets it.
TCubagemNotfis Cubagem(int nota, std::initializer_list<std::pair<int, const char*>> campos)
{
    TCubagemNotfis cub;
    cub.notaFiscal = nota;
    for (int i = 1; i < 8; ++i)
        cub.campo[i] = S("0");
    for (const auto& [indice, valor] : campos)
        cub.campo[indice] = S(valor);
    return cub;
}

TGrupoNotfis Grupo(std::vector<TNotaFiscalNotfis> notas)
{
    TGrupoNotfis g;
    g.notas = std::move(notas);
    return g;
}

// Packaging comes from the option, then from the file, then falls back to CX.PAPELAO: in the last
// row "PALETE" beats "CAIXA". Blank content and "INFORMATICA" both become MAT.ELETRONICO, while
// "PECAS" passes as given. Naming a payer turns the note's "C" into "T".
TEST(ComposicaoNotfis, ContentPackagingAndPayer)
{
    struct Caso {
        const char* conteudo;
        const char* embalagemOpcao;
        const char* embalagemArquivo;
        const char* pagador;
        const char* conteudoEsperado;
        const char* embalagemEsperada;
        const char* cifFob;
    };
    for (const Caso& c : {Caso{"", "", "", "", "MAT.ELETRONICO", "CX.PAPELAO", "C"},
                          Caso{"INFORMATICA", "", "CAIXA", "", "MAT.ELETRONICO", "CAIXA", "C"},
                          Caso{"PECAS", "PALETE", "CAIXA", "99888777000100", "PECAS", "PALETE", "T"}}) {
        TParametrosComposicaoNotfis p;
        p.conteudo = S(c.conteudo);
        p.embalagem = S(c.embalagemOpcao);
        p.pagador = S(c.pagador);
        // The nature "OUTRA" is there to prove that the content is not taken from the file.
        const auto nd = CompoeNotaNotfis(Grupo({Nota({{NF::Embalagem, c.embalagemArquivo}, {NF::Natureza, "OUTRA"}})}), p);
        EXPECT_EQ(nd.conteudo, S(c.conteudoEsperado));
        EXPECT_EQ(nd.embalagem, S(c.embalagemEsperada));
        EXPECT_EQ(nd.cifFob, S(c.cifFob));
    }
}

// Weight "0004000" is 40.00 kg and cube "00250" is 0.250 m3. The cube times 167 for transport "2",
// or 300 for "1", is the cubed weight, and the larger of real and cubed is taxed: 41.75 beats
// 40.00 but loses to 50.00. With listaValorDeslocado no factor applies and "0000123" is 123 kg.
TEST(ComposicaoNotfis, WeightsByLayoutAndTransport)
{
    struct Caso {
        const char* nome;
        const char* meio;
        const char* peso;
        const char* cubo;
        bool deslocado;
        double real, cubado, taxado;
    };
    for (const Caso& c : {
             Caso{"outside the lists: cube 0, the gross weight alone", "2", "0000800", "0", false, 8.0, 0, 8.0},
             Caso{"outside the lists: cube and weight blank", "2", "", "0", false, 0, 0, 0},
             Caso{"cube list, air: 0.25 m3 x 167", "2", "0004000", "00250", false, 40.0, 41.75, 41.75},
             Caso{"real weight above the cubed one is taxed", "2", "0005000", "00250", false, 50.0, 41.75, 50.0},
             Caso{"road cubes by 300", "1", "0004000", "00250", false, 40.0, 75.0, 75.0},
             Caso{"shifted values: cube is kilograms", "2", "0001000", "0000123", true, 10.0, 123.0, 123.0},
         }) {
        SCOPED_TRACE(c.nome);
        TParametrosComposicaoNotfis p;
        p.listaValorDeslocado = c.deslocado;
        const auto nd = CompoeNotaNotfis(Grupo({Nota({{NF::Meio, c.meio}, {NF::Peso, c.peso}, {NF::Cubo, c.cubo}})}), p);
        EXPECT_DOUBLE_EQ(nd.pesoReal, c.real);
        EXPECT_DOUBLE_EQ(nd.pesoCubado, c.cubado);
        EXPECT_DOUBLE_EQ(nd.pesoTaxado, c.taxado);
    }

    // Weights informed by the customer replace the sums.
    TGrupoNotfis g = Grupo({Nota({{NF::Peso, "0004000"}, {NF::Cubo, "00250"}})});
    // The note alone would give 40.00 and 41.75, so 12.0 and 15.5 can only come from the
    // complement.
    g.complemento.presente = true;
    g.complemento.pesoRealInformado = 12.0;
    g.complemento.pesoCubadoInformado = 15.5;
    const auto nd = CompoeNotaNotfis(g, {});
    EXPECT_DOUBLE_EQ(nd.pesoReal, 12.0);
    EXPECT_DOUBLE_EQ(nd.pesoCubado, 15.5);
    EXPECT_EQ(nd.pesoRealInformado, 12.0);

    // A weight that is not a number where it is summed refuses the file at its line.
    EXPECT_THROW(CompoeNotaNotfis(Grupo({Nota({{NF::Peso, ""}, {NF::Cubo, "00250"}})}), {}), EErroNotfis);
}

TEST(ComposicaoNotfis, VolumesAgainstTheCubage)
{
    // The notes add up to 3 + 3 = 6 volumes while the cubage rows hold 2 + 3 = 5, so the flag
    // rises. Once the first row says 3 as well, both sides agree.
    TGrupoNotfis g = Grupo({Nota({{NF::Volumes, "3"}}), Nota({{NF::Volumes, "3"}})});
    g.cubagens = {Cubagem(0, {{CUB::VolumesCubados, "2"}}), Cubagem(1, {{CUB::VolumesCubados, "3"}})};
    const auto nd = CompoeNotaNotfis(g, {});
    EXPECT_EQ(nd.volumes, 6);
    EXPECT_TRUE(nd.volumesNaoConferem);
    g.cubagens[0].campo[CUB::VolumesCubados] = S("3");
    EXPECT_FALSE(CompoeNotaNotfis(g, {}).volumesNaoConferem);
    g.cubagens.clear();  // no cubage counts nothing against the NFs
    EXPECT_FALSE(CompoeNotaNotfis(g, {}).volumesNaoConferem);
}

// Money has two implied decimals, with or without leading zeros: "000000000012345" is 123.45 and
// "5" is 0.05. Currency::fromRaw counts ten-thousandths, so their sum of 123.50 is 1235000 and the
// ad valorem "150", which is 1.50, is 15000.
TEST(ComposicaoNotfis, CustomersFreightAndPreIssue)
{
    const TGrupoNotfis g = Grupo({Nota({{NF::FreteTotal, "000000000012345"}, {NF::AdValorem, "150"},
                                        {NF::Valor, "100000"}}),
                                  Nota({{NF::FreteTotal, "5"}})});
    TParametrosComposicaoNotfis p;
    EXPECT_TRUE(CompoeNotaNotfis(g, p).preEmissao);  // without the customer's freight nothing is priced
    EXPECT_TRUE(CompoeNotaNotfis(g, p).calculaEncargos);
    // With the customer's freight on, the amounts come from the notes, so both flags checked above
    // turn false.
    p.calculaFreteCliente = true;
    const auto nd = CompoeNotaNotfis(g, p);
    EXPECT_FALSE(nd.calculaEncargos);
    EXPECT_FALSE(nd.preEmissao);
    EXPECT_EQ(nd.freteTotal, Currency::fromRaw(1235000));  // 123.45 + 0.05
    EXPECT_EQ(nd.adValorem, Currency::fromRaw(15000));
    EXPECT_EQ(nd.valorNotas, Currency(1000));
    EXPECT_DOUBLE_EQ(nd.pesoTaxado, 0);
}

// Series and number are matched as text: "00000002" has one zero more than "0000002", so its
// remark is skipped. A space follows each remark taken, the last one included.
TEST(ComposicaoNotfis, ObservationFromRemarksOrComplement)
{
    TGrupoNotfis g = Grupo({Nota({{NF::Serie, "1"}, {NF::Numero, "0000001"}}),
                            Nota({{NF::Serie, "1"}, {NF::Numero, "0000002"}})});
    g.observacoes = {{S("1"), S("0000002"), S("FRAGIL")}, {S("1"), S("00000002"), S("NAO")},
                     {S("1"), S("0000002"), S("ESTE LADO PARA CIMA")}};
    EXPECT_EQ(CompoeNotaNotfis(g, {}).observacao, S("FRAGIL ESTE LADO PARA CIMA "));

    // Remarks are gathered note by note, not in list order. The first note's 998 characters and
    // their space make 999; "Y" with its space would make 1001. The second note's 27 characters no
    // longer fit either, though they stand first in the list.
    g.observacoes.push_back({S("1"), S("0000001"), QString(998, QLatin1Char('X'))});
    g.observacoes.push_back({S("1"), S("0000001"), S("Y")});  // would pass 1000: left out
    EXPECT_EQ(CompoeNotaNotfis(g, {}).observacao.size(), 999);

    g.complemento.presente = true;
    g.complemento.observacao = S(" Conhecimento DHL : 123456 série : 001");
    EXPECT_EQ(CompoeNotaNotfis(g, {}).observacao, g.complemento.observacao);
}

// Decimal comma and point are both accepted, as in "12,5" and "3.75", while QtdeVolume has two
// implied decimals, so "250" is 2.50. The cubing standard is the factor of the note's transport
// written as text, "300" for "1".
TEST(ComposicaoNotfis, CubageRowOfEachNf)
{
    TGrupoNotfis g = Grupo({Nota({{NF::Meio, "1"}}), Nota({})});
    g.cubagens = {Cubagem(0, {{CUB::Altura, "10"}, {CUB::Largura, "20"}, {CUB::Comprimento, "30"},
                              {CUB::PesoReal, "12,5"}, {CUB::QtdeVolume, "250"}, {CUB::PesoCubado, "3.75"},
                              {CUB::VolumesCubados, "2"}}),
                  Cubagem(1, {{CUB::Altura, "1X"}})};
    const auto cub = CompoeCubagemNotfis(g, 0);
    ASSERT_TRUE(cub);
    EXPECT_EQ(cub->altura, 10);
    EXPECT_EQ(cub->largura, 20);
    EXPECT_EQ(cub->comprimento, 30);
    EXPECT_DOUBLE_EQ(cub->pesoReal, 12.5);
    EXPECT_EQ(cub->qtdeVolume, 2);  // 2.5 rounds to even
    EXPECT_EQ(cub->padraoCubagem, S("300"));
    EXPECT_DOUBLE_EQ(cub->totPesoCubado, 3.75);
    EXPECT_FALSE(CompoeCubagemNotfis(g, 1));  // not a number: that NF goes without cubage
    // The group has neither a note nor a cubage row at index 2, and the result is empty.
    EXPECT_FALSE(CompoeCubagemNotfis(g, 2));
}

}  // namespace
