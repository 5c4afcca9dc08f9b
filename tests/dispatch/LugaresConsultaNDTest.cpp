// The place refresh of a whole note answered by one call to the database: the same note as the
// exits leave it when they ask look-up by look-up, in one round trip; and the city codes, localities
// and redispatch it resolves, which the later steps take instead of asking again while the note
// names those cities.
#include <gtest/gtest.h>
#include <tuple>

#include "dispatch/UGeneralidadeND.h"
#include "dispatch/ULugaresND.h"
#include "dispatch/UNotaDespacho.h"
#include "platform/db/DbError.h"
#include "tests/dispatch/NotaLugaresTeste.h"
#include "tests/support/ImprimeQString.h"

namespace {

const char* const kRaizPorEstado = "11222333000181";  // SUFRAMA by the states
const char* const kClienteCampinas = "33987654000100";

struct CasoAtualizacao {
    const char* nome;
    const char* pagador;
    const char* remCidade;
    const char* remUF;
    const char* destCidade;
    const char* destUF;
    qint64 kmRodado;
};

// Notes whose places are refreshed: spellings, the payer's rules, ends missing or unknown.
const CasoAtualizacao kCasosAtualizacao[] = {
    {"grafia e estado digitados de outro jeito", kClienteCampinas, "sao paulo", "sp", "rio de janeiro", "RJ", 0},
    {"regras do pagador: localização e redespacho", kClienteCampinas, "CAMPINAS", "SP", "CONFINS", "MG", 0},
    {"redespacho de rota por quilômetro", kClienteCampinas, "CAMPINAS", "SP", "CONFINS", "MG", 120},
    {"destino que não existe fica vazio", kClienteCampinas, "SÃO PAULO", "SP", "VILA INVENTADA", "PE", 0},
    {"sem destino", kClienteCampinas, "SÃO PAULO", "SP", "", "PE", 0},
    {"sem origem", kClienteCampinas, "", "SP", "RECIFE", "PE", 0},
    {"SUFRAMA por cidade", kClienteCampinas, "MANAUS", "AM", "SÃO PAULO", "SP", 0},
    {"SUFRAMA pelos estados", kRaizPorEstado, "MANAUS", "AM", "MANAUS", "AM", 0},
};

// What a place refresh leaves on the note.
struct LugaresDaNota {
    QStringList campos;
    QStringList siglasOrigem, siglasDestino;
    QStringList mensagens;
    bool operator==(const LugaresDaNota&) const = default;
};

void PrintTo(const LugaresDaNota& lugares, std::ostream* os)
{
    *os << lugares.campos.join(QStringLiteral(" | ")).toStdString() << " / "
        << lugares.siglasOrigem.join(QLatin1Char(',')).toStdString() << " / "
        << lugares.siglasDestino.join(QLatin1Char(',')).toStdString() << " / "
        << lugares.mensagens.join(QStringLiteral(" | ")).toStdString();
}

class LugaresConsultaNDTest : public dispatchtest::NotaLugaresTest {
protected:
    void SetUp() override
    {
        NotaLugaresTest::SetUp();
        // The connection prepares a statement the first time it sends it: that is not counted.
        nd->SaidasCidadesND(*nd);
    }
    void novaNota(const CasoAtualizacao& caso)
    {
        if (nd->EmEdicao())
            nd->CancelaND();
        nd->NovaND();
        hook.clear();
        define("CIF_FOB", "C");
        define("REM_COD_CNPJ_CPF", caso.pagador);
        define("REM_CIDADE", caso.remCidade);
        define("REM_ESTADO", caso.remUF);
        define("DEST_CIDADE", caso.destCidade);
        define("DEST_ESTADO", caso.destUF);
        define("KMRODADO_VALOR", caso.kmRodado);
    }
    LugaresDaNota lugaresDaNota()
    {
        LugaresDaNota lugaresNota;
        for (const char* campo : {"REM_CIDADE", "REM_SIGLAAEREA", "REM_LOCALIZACAO", "DEST_CIDADE", "DEST_SIGLAAEREA",
                                  "DEST_LOCALIZACAO", "REDESPACHO_CALC", "SUFRAMA_CALC"})
            lugaresNota.campos << QLatin1String(campo) + QLatin1Char('=') + texto(campo);
        lugaresNota.siglasOrigem = lugares().SiglasOrigem;
        lugaresNota.siglasDestino = lugares().SiglasDestino;
        lugaresNota.mensagens = hook.messages();
        return lugaresNota;
    }
    // The exits as they run with every look-up asked on its own.
    void saidasUmaAUma()
    {
        lugares().SaidaCidadeOrigem();
        if (texto("DEST_CIDADE").trimmed().isEmpty())
            lugares().SaidaCidadeDestino();
    }
    // The paying client's redispatch to Confins and its locality of Campinas.
    void regrasDoPagador()
    {
        runScript(QStringLiteral("insert into dbo.cidade_cliente_redespacho (cod_cidade, cod_cnpj_cpf, redespacho) "
                                 "select codigo, '%1', 'S' from dbo.cidade where descricao = 'CONFINS' "
                                 "on conflict do nothing;"
                                 "insert into dbo.cidade_cliente_localizacao (cod_cidade, cod_cnpj_cpf, localizacao) "
                                 "select codigo, '%1', 'C' from dbo.cidade where descricao = 'CAMPINAS' "
                                 "on conflict do nothing")
                      .arg(QLatin1String(kClienteCampinas)));
    }
    qint64 codigoCidade(const char* nome, const char* uf)
    {
        return main()
            .queryValue(QStringLiteral("select codigo from dbo.cidade where descricao = :d and sig_estado = :e"),
                        {QString::fromUtf8(nome), QLatin1String(uf)})
            .toLongLong();
    }
};

TEST_F(LugaresConsultaNDTest, AtualizacaoNumaIdaAoBancoDeixaANotaComoAsConsultasUmaAUma)
{
    regrasDoPagador();
    for (const CasoAtualizacao& caso : kCasosAtualizacao) {
        SCOPED_TRACE(caso.nome);
        novaNota(caso);
        saidasUmaAUma();
        const LugaresDaNota esperado = lugaresDaNota();

        novaNota(caso);
        const quint64 antes = main().roundTrips();
        {
            // As a calculation run refreshes the places.
            TNotaDespacho::RegrasSuspensas suspensas(*nd);
            nd->SaidasCidadesND(*nd);
        }
        EXPECT_EQ(main().roundTrips() - antes, 1u);
        EXPECT_EQ(lugaresDaNota(), esperado);
    }
}

TEST_F(LugaresConsultaNDTest, OrigemQueNaoExisteParaNumaIdaAoBanco)
{
    novaNota({"", kClienteCampinas, "VILA INVENTADA", "SP", "RECIFE", "PE", 0});
    const quint64 antes = main().roundTrips();
    {
        TNotaDespacho::RegrasSuspensas suspensas(*nd);
        EXPECT_THROW(nd->SaidasCidadesND(*nd), korv::db::Abort);
    }
    EXPECT_EQ(main().roundTrips() - antes, 1u);
    EXPECT_TRUE(texto("REM_CIDADE").isEmpty());
    EXPECT_TRUE(texto("DEST_SIGLAAEREA").isEmpty());
    EXPECT_EQ(hook.messages(), QStringList{QStringLiteral("Descrição da Cidade não Existe, com esse Estado.")});
}

// What a refresh leaves in the session for the offered services sent with it (the ends'
// localities, and each end's name, state and code): its own answers, never an earlier refresh's,
// whichever way it ends.
TEST_F(LugaresConsultaNDTest, AtualizacaoDeixaNaSessaoSoOQueElaMesmaAchou)
{
    const qint64 campinas = codigoCidade("CAMPINAS", "SP");
    const qint64 confins = codigoCidade("CONFINS", "MG");
    const qint64 recife = codigoCidade("RECIFE", "PE");
    struct Caso {
        const char* nome;
        const char* remCidade;
        const char* destCidade;
        const char* destUF;
        QString lembrado;
    };
    const Caso casos[] = {
        {"as duas pontas", "CAMPINAS", "CONFINS", "MG",
         QStringLiteral("C/I/CAMPINAS|SP|%1/CONFINS|MG|%2").arg(campinas).arg(confins)},
        {"origem que não existe", "VILA INVENTADA", "RECIFE", "PE",
         QStringLiteral("//VILA INVENTADA|SP|/RECIFE|PE|%1").arg(recife)},
        {"sem origem", "", "RECIFE", "PE", QStringLiteral("/C//RECIFE|PE|%1").arg(recife)},
    };
    const auto atualiza = [this](const char* rem, const char* dest, const char* uf) {
        valor(QStringLiteral("select count(*) from dbo.stored_lugares_nd(:rem, 'SP', :dest, :uf, null, null, "
                             ":pagador, :suframa, 'N', null, null)"),
              {QString::fromUtf8(rem), QString::fromUtf8(dest), QString::fromUtf8(uf),
               QString::fromLatin1(kClienteCampinas), QString::fromLatin1(kClienteCampinas)});
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        atualiza("CAMPINAS", "CONFINS", "MG");
        atualiza(caso.remCidade, caso.destCidade, caso.destUF);
        EXPECT_EQ(valor(QStringLiteral(
                            "select concat_ws('/', current_setting('korv.lugares_localizacao_o', true), "
                            "current_setting('korv.lugares_localizacao_d', true), "
                            "replace(current_setting('korv.lugares_cidade_o', true), chr(31), '|'), "
                            "replace(current_setting('korv.lugares_cidade_d', true), chr(31), '|'))"))
                      .toString(),
                  caso.lembrado);
    }
}

TEST_F(LugaresConsultaNDTest, CodigosDaAtualizacaoValemSoParaACidadeQueANotaAindaNomeia)
{
    const qint64 campinas = codigoCidade("CAMPINAS", "SP");
    const qint64 confins = codigoCidade("CONFINS", "MG");
    const qint64 saoPaulo = codigoCidade("SÃO PAULO", "SP");
    novaNota({"", kClienteCampinas, "campinas", "SP", "CONFINS", "MG", 0});
    nd->SaidasCidadesND(*nd);
    const ContextoFreteND& contexto = nd->Contexto();

    quint64 antes = main().roundTrips();
    EXPECT_EQ(CodigoCidadeND(contexto, main(), texto("REM_CIDADE"), texto("REM_ESTADO")).toLongLong(), campinas);
    EXPECT_EQ(CodigoCidadeND(contexto, main(), texto("DEST_CIDADE"), texto("DEST_ESTADO")).toLongLong(), confins);
    EXPECT_EQ(main().roundTrips() - antes, 0u) << "the refresh resolved both codes";

    // The user changes the sender's city before the next run: the old code must not stand for it.
    define("REM_CIDADE", "SÃO PAULO");
    EXPECT_EQ(CodigoCidadeND(contexto, main(), texto("REM_CIDADE"), texto("REM_ESTADO")).toLongLong(), saoPaulo);
    nd->SaidasCidadesND(*nd);
    antes = main().roundTrips();
    EXPECT_EQ(CodigoCidadeND(contexto, main(), texto("REM_CIDADE"), texto("REM_ESTADO")).toLongLong(), saoPaulo);
    EXPECT_EQ(main().roundTrips() - antes, 0u);

    // A state typed in small letters names no registered city, as the query answers.
    define("REM_ESTADO", "sp");
    nd->SaidasCidadesND(*nd);
    EXPECT_TRUE(korv::db::isNullValue(CodigoCidadeND(contexto, main(), texto("REM_CIDADE"), texto("REM_ESTADO"))));
}

// Inside a run the refresh hands the later steps what it resolved: for each end the code
// dbo.getcidade gives for the name the note now holds, and the payer's localities and the
// redispatch of the route for the codes it asked them for; each is what the database answers
// when asked itself.
TEST_F(LugaresConsultaNDTest, RespostasDaAtualizacaoNoCalculoSaoAsDoBanco)
{
    regrasDoPagador();
    const auto doBanco = [this](const char* sql, const QVariantList& valores) { return main().queryValue(
                                                                                     QLatin1String(sql), valores); };
    const auto inteiro = [](const QVariant& valor) {
        return korv::db::isNullValue(valor) ? std::optional<qint64>() : std::optional<qint64>(valor.toLongLong());
    };
    ContextoFreteND& contexto = nd->Contexto();
    for (const CasoAtualizacao& caso : kCasosAtualizacao) {
        SCOPED_TRACE(caso.nome);
        novaNota(caso);
        contexto.ConsultasDoCalculoND.emplace();
        {
            TNotaDespacho::RegrasSuspensas suspensas(*nd);
            nd->SaidasCidadesND(*nd);
        }
        QVariantList codigos;
        for (const auto& [campoCidade, campoUF] : {std::pair{"REM_CIDADE", "REM_ESTADO"}, {"DEST_CIDADE", "DEST_ESTADO"}}) {
            const QString cidade = texto(campoCidade), uf = texto(campoUF);
            codigos << doBanco("select dbo.getcidade(:c, :u)", {cidade, uf});
            if (!cidade.isEmpty())
                EXPECT_EQ(inteiro(CodigoCidadeLembradoND(contexto, cidade, uf)), inteiro(codigos.back())) << campoCidade;
        }
        // What the session keeps for the offered services sent with the refresh: each end's code
        // for its own name, and for another name what dbo.getcidade gives.
        for (const auto& [lado, campoCidade, campoUF, outraCidade, outraUF] :
             {std::tuple{"o", "REM_CIDADE", "REM_ESTADO", "DEST_CIDADE", "DEST_ESTADO"},
              {"d", "DEST_CIDADE", "DEST_ESTADO", "REM_CIDADE", "REM_ESTADO"}}) {
            const bool origem = QLatin1String(lado) == QLatin1String("o");
            EXPECT_EQ(inteiro(doBanco("select dbo.getcidade_lembrada(:l, :c, :u)", {lado, texto(campoCidade), texto(campoUF)})),
                      inteiro(codigos.at(origem ? 0 : 1)))
                << lado;
            EXPECT_EQ(inteiro(doBanco("select dbo.getcidade_lembrada(:l, :c, :u)", {lado, texto(outraCidade), texto(outraUF)})),
                      inteiro(codigos.at(origem ? 1 : 0)))
                << lado;
        }
        if (!korv::db::isNullValue(codigos.at(0)) && !korv::db::isNullValue(codigos.at(1))) {
            const RotaLembradaND rota{codigos.at(0), codigos.at(1), QLatin1String(caso.pagador)};
            for (const bool destino : {false, true})
                EXPECT_EQ(LocalizacaoRotaLembradaND(contexto, rota, destino).toString(),
                          doBanco("select dbo.stored_define_localizacao(:o, :d, :c, :destino, null)",
                                  {codigos.at(0), codigos.at(1), rota.cnpj, destino})
                              .toString());
            EXPECT_EQ(RedespachoRotaLembradoND(contexto, rota, {texto("STATUS_CARGA"), QVariant(), QVariant()}).toString(),
                      doBanco("select dbo.getredespachondorig(:d, :c, :o, :s, null, null)",
                              {codigos.at(1), rota.cnpj, codigos.at(0), texto("STATUS_CARGA")})
                          .toString());
        }
        contexto.ConsultasDoCalculoND.reset();
    }
}

// The offered services ride with the refresh only when the note already holds both ends' airport
// codes: on a note whose codes the refresh is about to fill, the question would differ from the
// one the service step asks, and its answer would be thrown away.
TEST_F(LugaresConsultaNDTest, ServicosSoVaoComAAtualizacaoQuandoANotaTemOsAeroportos)
{
    ContextoFreteND& contexto = nd->Contexto();
    const auto atualizaNoCalculo = [&] {
        contexto.ConsultasDoCalculoND.emplace();
        TNotaDespacho::RegrasSuspensas suspensas(*nd);
        nd->SaidasCidadesND(*nd);
    };
    novaNota({"", kClienteCampinas, "CAMPINAS", "SP", "CONFINS", "MG", 0});
    ASSERT_TRUE(texto("REM_SIGLAAEREA").isEmpty());
    atualizaNoCalculo();
    EXPECT_EQ(contexto.ServicosAntecipadosND, nullptr) << "asked with the airport codes still empty";
    ASSERT_FALSE(texto("REM_SIGLAAEREA").isEmpty());
    ASSERT_FALSE(texto("DEST_SIGLAAEREA").isEmpty());

    // The next runs over the same note ask them with the refresh, still in one round trip once
    // the pair's statement is prepared.
    atualizaNoCalculo();
    ASSERT_NE(contexto.ServicosAntecipadosND, nullptr);
    const quint64 antes = main().roundTrips();
    atualizaNoCalculo();
    EXPECT_EQ(main().roundTrips() - antes, 1u);
    ASSERT_NE(contexto.ServicosAntecipadosND, nullptr);
    EXPECT_TRUE(contexto.ServicosAntecipadosND->isActive());

    // One end without its code is enough to leave them out.
    define("DEST_SIGLAAEREA", "");
    atualizaNoCalculo();
    EXPECT_EQ(contexto.ServicosAntecipadosND, nullptr);
    contexto.ConsultasDoCalculoND.reset();
}

}  // namespace
