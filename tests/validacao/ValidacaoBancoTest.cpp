// The checks that answer from the database: the tax-id check records whether the id may issue
// pick-ups and dispatch notes, and the postal-code lookup answers from the postal register of
// the demo data.
#include <gtest/gtest.h>

#include "FuncaoGlobal/UValidaDocumento.h"
#include "tests/cadmodel/SessaoTeste.h"

namespace {

// Runs the document and postal-code functions against the session's database and checks both their
// answers and the rows they leave. ValidaCNPJCPFColeta is followed through impedido, which tells
// whether an id is barred now, and historico, which tells how it got there. BuscaCEP is checked by
// the fields it fills in the caller's structure. The search in the other direction, from street to
// code, calls the stored procedure directly.
class ValidacaoBancoTest : public cadtest::SessaoTest {
protected:
    bool impedido(const QString& documento)
    {
        return valor(QStringLiteral("select dbo.emissao_impedida_cnpj(:d)"), {documento}).toBool();
    }
    // Returns the "action user" pairs of one id, oldest first. The key is compared as given, so
    // callers pass it without the mask.
    QStringList historico(const QString& chave)
    {
        QStringList acoes;
        korv::db::Dataset rows(&main(), QStringLiteral("select acao || ' ' || usuario from "
                                                       "dbo.cnpj_emissao_impedida_hist where cod_cnpj_cpf "
                                                       "= :c order by seq"));
        rows.params()[0].value = chave;
        for (rows.open(); !rows.eof(); rows.next())
            acoes << rows.field(0).asString();
        return acoes;
    }
};

TEST_F(ValidacaoBancoTest, ColetaCheckBarsAnInvalidIdAndClearsItWhenValid)
{
    EXPECT_FALSE(ValidaCNPJCPFColeta(QStringLiteral("11222333000182")));
    // The same id with its mask must meet the bar already recorded under the bare digits; the
    // single history entry below proves that both forms share one key.
    EXPECT_FALSE(ValidaCNPJCPFColeta(QStringLiteral("11.222.333/0001-82")));
    EXPECT_TRUE(impedido(QStringLiteral("11222333000182")));
    EXPECT_EQ(valor(QStringLiteral("select usuario from dbo.cnpj_emissao_impedida where cod_cnpj_cpf = "
                                   "'11222333000182'"))
                  .toString(),
              "OPERADOR");
    EXPECT_EQ(historico(QStringLiteral("11222333000182")), QStringList{"IMPEDIDO OPERADOR"})
        << "a second refusal keeps the first bar";

    // A bar on a CPF, cleared by the check of the same CPF typed with its mask.
    main().execute(QStringLiteral("select dbo.stored_impedir_emissao_nd_coleta_cnpj('52998224725')"));
    // A valid check lifts a bar that was set beforehand, and the history keeps both steps: first
    // IMPEDIDO, then AUTORIZADO.
    EXPECT_TRUE(ValidaCNPJCPFColeta(QStringLiteral("529.982.247-25")));
    EXPECT_FALSE(impedido(QStringLiteral("52998224725")));
    EXPECT_EQ(historico(QStringLiteral("52998224725")),
              (QStringList{"IMPEDIDO OPERADOR", "AUTORIZADO OPERADOR"}));

    EXPECT_TRUE(ValidaCNPJCPFColeta(QStringLiteral("11222333000181")));
    EXPECT_FALSE(impedido(QStringLiteral("11222333000181")));
    EXPECT_TRUE(historico(QStringLiteral("11222333000181")).isEmpty()) << "nothing to clear, nothing logged";
}

// Length alone cannot decide, since a masked CPF has 14 characters, just as a bare CNPJ does. A
// wrong turn would refuse a valid id, and also bar it.
TEST_F(ValidacaoBancoTest, ColetaCheckTellsCpfFromCnpjByShape)
{
    const struct {
        const char* documento;
        bool valido;
    } casos[] = {
        {"529.982.247-25", true},      // 14 characters, yet a CPF
        {"52998224725", true},
        {"11.222.333/0001-81", true},
        {"11222333000181", true},
        {"111.111.111-11", false},
        {"1122233300018", false},
        {"12.ABC.345/01DE-35", true},  // alphanumeric CNPJ: not taken for a CPF
        {"12ABC34501DE35", true},
        {"12ABC34501DE36", false},
        {"ABC", false},
    };
    for (const auto& caso : casos) {
        EXPECT_EQ(ValidaCNPJCPFColeta(QString::fromUtf8(caso.documento)), caso.valido) << caso.documento;
        // The bar must be the exact opposite of the answer. Ids listed both with and without mask
        // expect the same result, so an earlier row does not upset a later one.
        EXPECT_EQ(impedido(QString::fromUtf8(caso.documento)), !caso.valido) << caso.documento;
    }
}

TEST_F(ValidacaoBancoTest, AlphanumericCnpjIsAClientAndMatchesByRoot)
{
    main().execute(QStringLiteral("insert into dbo.cliente (codigo_cnpj_cpf, nome) values ('12ABC34501DE35', 'NOVA')"));
    // The root is the first eight characters: 12ABC345 out of 12ABC34501DE35. The id looked up
    // next shares only that part and differs in all that follows.
    main().execute(QStringLiteral("insert into dbo.cliente_lista_raiz (lista, raiz) values ('TIPO_MATERIAL', '12ABC345')"));
    EXPECT_TRUE(valor(QStringLiteral("select dbo.isclientelista('TIPO_MATERIAL', '12abc34599XY10')")).toBool())
        << "the root matches whatever the case it is typed in";
    // A leading blank and lower case are both evened out before the root is cut.
    EXPECT_EQ(valor(QStringLiteral("select dbo.radical_cnpj(' 12abc34501de35')")).toString(), "12ABC345");
    // The table is stricter than the functions above. It refuses lower case, a letter as check
    // digit and the mask, so only the bare upper-case form is stored.
    for (const char* recusado : {"12abc34501de35", "12ABC34501DE3X", "12.ABC.345/01DE-35"})
        EXPECT_THROW(main().execute(QStringLiteral("insert into dbo.cliente (codigo_cnpj_cpf, nome) values (:c, 'X')"),
                                    {QString::fromLatin1(recusado)}),
                     korv::db::DbError)
            << recusado;
}

TEST_F(ValidacaoBancoTest, PostalCodeFillsTheAddressOfItsCity)
{
    EnderecoCEP endereco;
    // ASSERT stops the test here, since the fields below mean nothing after a failed lookup.
    ASSERT_TRUE(BuscaCEP(QStringLiteral("01310-100"), endereco));
    EXPECT_EQ(endereco.endereco, "PAULISTA");
    EXPECT_EQ(endereco.logAbrev, "AV");
    EXPECT_EQ(endereco.bairro, "BELA VISTA");
    EXPECT_EQ(endereco.cidade, "SÃO PAULO");
    EXPECT_EQ(endereco.uf, "SP");
    EXPECT_EQ(endereco.siglaAerea, "GRU");
    EXPECT_EQ(endereco.localizacao, "C");
    // Read from the city table and not written as a number, so the test does not depend on how the
    // codes were handed out.
    EXPECT_EQ(endereco.codCidade,
              valor(QStringLiteral("select codigo from dbo.cidade where descricao = 'SÃO PAULO' and "
                                   "sig_estado = 'SP'"))
                  .toInt());

    // The code is accepted without its hyphen too, and the structure is reused on purpose: the
    // values of the first city must be replaced.
    ASSERT_TRUE(BuscaCEP(QStringLiteral("07190100"), endereco));
    EXPECT_EQ(endereco.cidade + "|" + endereco.siglaAerea + "|" + endereco.localizacao, "GUARULHOS|GRU|I");
}

TEST_F(ValidacaoBancoTest, PostalCodeOfALocalityWithoutCityKeepsCodeZero)
{
    EnderecoCEP endereco;
    ASSERT_TRUE(BuscaCEP(QStringLiteral("06020-010"), endereco));
    EXPECT_EQ(endereco.cidade, "OSASCO");
    EXPECT_EQ(endereco.endereco, "DOS AUTONOMISTAS");
    // The locality is found and its address filled, but with no matching city the code stays 0 and
    // there is no airport code. Callers must not take 0 for a failed lookup.
    EXPECT_EQ(endereco.codCidade, 0);
    EXPECT_EQ(endereco.siglaAerea, "");
}

TEST_F(ValidacaoBancoTest, UnknownPostalCodeLeavesEveryOutputEmpty)
{
    // Filled with leftovers beforehand, so that the checks below show the outputs are really reset
    // and not just untouched.
    EnderecoCEP endereco{.endereco = "ANTES", .cidade = "ANTES", .codCidade = 7};
    EXPECT_FALSE(BuscaCEP(QStringLiteral("99999-999"), endereco));
    // The joined text is empty only if each of the four parts is.
    EXPECT_EQ(endereco.endereco + endereco.cidade + endereco.uf + endereco.siglaAerea, "");
    EXPECT_EQ(endereco.codCidade, 0);
    EXPECT_FALSE(BuscaCEP(QString(), endereco));
}

TEST_F(ValidacaoBancoTest, PostalCodeOfAStreetByAddressCityAndState)
{
    // Asks the procedure for the code of a street and joins its answer and the code with a blank:
    // "SIM 01310100" when found. When not found the code is empty, so the expected text ends in
    // the blank: "NÃO ".
    const auto cep = [this](const char* rua, const char* cidade, const char* uf, const char* bairro = "") {
        korv::db::StoredProc stored(&main(), QStringLiteral("STORED_FK_CEP"));
        korv::db::Params& params = stored.parameters();
        params.byName(QStringLiteral("@TIPO")).value = QStringLiteral("E");
        params.byName(QStringLiteral("@CEP")).value = QString();
        params.byName(QStringLiteral("@ENDERECO")).value = QString::fromUtf8(rua);
        params.byName(QStringLiteral("@CIDADE")).value = QString::fromUtf8(cidade);
        params.byName(QStringLiteral("@UF")).value = QString::fromUtf8(uf);
        params.byName(QStringLiteral("@BAIRRO")).value = QString::fromUtf8(bairro);
        stored.execute();
        return params.byName(QStringLiteral("@RETORNA")).asString() + " " +
               params.byName(QStringLiteral("@RETCEP")).asString();
    };
    // City and state match without regard to case or accents.
    EXPECT_EQ(cep("Paulista", "sao paulo", "sp"), "SIM 01310100") << "the lowest code of the street";
    EXPECT_EQ(cep("AV PAULISTA", "SÃO PAULO", "SP"), "SIM 01310100") << "typed with its street type";
    EXPECT_EQ(cep("RIO BRANCO", "RECIFE", "PE"), "SIM 50030230");
    EXPECT_EQ(cep("RIO BRANCO", "RIO DE JANEIRO", "RJ", "CENTRO"), "SIM 20040020");
    // A district that does not fit is not ignored: the street exists in this city, as the previous
    // call shows, yet the answer is no.
    EXPECT_EQ(cep("RIO BRANCO", "RIO DE JANEIRO", "RJ", "COPACABANA"), "NÃO ");
    // Street and city are right but the state is not, and all of them have to agree.
    EXPECT_EQ(cep("PAULISTA", "SÃO PAULO", "RJ"), "NÃO ");
    EXPECT_EQ(cep("", "SÃO PAULO", "SP"), "NÃO ");
}

}  // namespace
