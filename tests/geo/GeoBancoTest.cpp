// The geography procedures on a real database: ICMS rates per destination, the refusals of the
// record procedures, the BIN codes, the kilometre rows and rule, the postal-register check, the
// change logs and the mail queue.
#include <gtest/gtest.h>

#include "FuncaoGlobal/UAplicacao.h"
#include "tests/cadmodel/SessaoTeste.h"

namespace {

class GeoBancoTest : public cadtest::SessaoTest {
protected:
    QString erro(const QString& sql, const QVariantList& valores = {})
    {
        // An empty result means that the statement ran. The text is the database's own and may
        // carry more than the procedure's message, so callers look for a part of it with
        // contains().
        try {
            main().execute(sql, valores);
        } catch (const korv::db::DbError& error) {
            return QString::fromUtf8(error.what());
        }
        return {};
    }
    int contagem(const QString& sql, const QVariantList& valores = {}) { return valor(sql, valores).toInt(); }
    int codigoCidade(const QString& nome)
    {
        return valor("select codigo from dbo.cidade where descricao = :d", {nome}).toInt();
    }
};

TEST_F(GeoBancoTest, SeededIcmsRatesPerDestination)
{
    EXPECT_EQ(contagem("select count(*) from dbo.estado"), 27);
    // 27 times 27 is 729 rows, so a state's rate towards itself counts as a row too, as with SP to
    // SP below.
    EXPECT_EQ(contagem("select count(*) from dbo.estado_icms"), 27 * 27)
        << "every origin towards every destination";
    const struct {
        const char* origem;
        const char* destino;
        int aliquota;
    } casos[] = {
        {"SP", "BA", 7},   // South-East to North-East
        {"RS", "ES", 7},   // South to Espírito Santo
        {"BA", "SP", 12},  // the way back
        {"SP", "RJ", 12},  // between South-East states
        {"ES", "BA", 12},  // Espírito Santo is not a 7% origin
        {"SP", "SP", 12},  // within the state
    };
    for (const auto& caso : casos) {
        EXPECT_EQ(valor("select aliquota_rod::int from dbo.estado_icms where sig_estado = :o and "
                        "sig_estado_dest = :d",
                        {caso.origem, caso.destino})
                      .toInt(),
                  caso.aliquota)
            << caso.origem << " -> " << caso.destino;
    }
}

TEST_F(GeoBancoTest, StateProceduresRefuseAndLogChanges)
{
    // The code is passed as sp and refused as SP, so it is put in capitals before it is looked up;
    // otherwise a second São Paulo could enter in small letters.
    EXPECT_TRUE(
        erro("select * from "
             "dbo.stored_iae_estado('I','sp','X','N',null,null,0,0,0,0,0,0,0,0,0,null,null,null,null,null)")
            .contains("Estado SP já cadastrado."));
    EXPECT_TRUE(
        erro("select * from "
             "dbo.stored_iae_estado('A','ZZ','X','N',null,null,0,0,0,0,0,0,0,0,0,null,null,null,null,null)")
            .contains("Estado ZZ não cadastrado."));
    EXPECT_TRUE(erro("select * from dbo.stored_iae_estado('I','ZZ',' "
                     "','N',null,null,0,0,0,0,0,0,0,0,0,null,null,null,null,null)")
                    .contains("Descrição do Estado não informada."));
    EXPECT_TRUE(
        erro("select * from dbo.stored_iae_estado_icms('I','SP','ZZ',0,0,0,null,0,0,0,null,null,null,null)")
            .contains("Sigla Estado não Existe."));

    // A new state and its rates; both changes are logged with the session's user.
    EXPECT_EQ(
        valor(
            "select retornasig from dbo.stored_iae_estado('I','zz','ESTADO NOVO',null,null,null,1,null,null,"
            "0,0,0,0,0,0,null,null,true,'02',null)")
            .toString(),
        "ZZ");
    // N1true joins subst_tributaria, the rate and tp_sefaz. The call passed null for the first of
    // them, so the N is a default filled in on the way; a column left null would make the whole
    // text null.
    EXPECT_EQ(
        valor("select subst_tributaria || nc_aliquota::int || tp_sefaz from dbo.estado where sigla = 'ZZ'")
            .toString(),
        "N1true");
    main().execute(
        "select * from dbo.stored_iae_estado_icms('I','ZZ','SP',12,0,100,null,7,0,100,null,null,null,null)");
    // The second call changes a rate from 7 to 9, so that the log gets an ALTERAÇÃO after the
    // INCLUSÃO; seq keeps the two in the order they were made.
    main().execute(
        "select * from dbo.stored_iae_estado_icms('A','ZZ','SP',12,0,100,null,9,0,100,null,'obs',null,null)");
    EXPECT_EQ(contagem("select count(*) from dbo.gethist_estado('zz') where usuario_alteracao = 'OPERADOR' "
                       "and acao = 'INCLUSÃO'"),
              1);
    EXPECT_EQ(
        valor("select string_agg(acao, ',' order by seq) from dbo.gethist_estado_icms('ZZ','SP')").toString(),
        QStringLiteral("INCLUSÃO,ALTERAÇÃO"));

    // Deleting a state takes its own rates along; a state that is a destination stays.
    main().execute(
        "select * from "
        "dbo.stored_iae_estado('E','ZZ',null,null,null,null,0,0,0,0,0,0,0,0,0,null,null,null,null,null)");
    EXPECT_EQ(contagem("select count(*) from dbo.estado_icms where sig_estado = 'ZZ'"), 0);
    // BA is the destination of other states' rates, and those rows are not removed with it, so the
    // foreign key stops the delete. ZZ could go because no rate pointed to it. The text sought is
    // PostgreSQL's own, as erro() does not translate.
    EXPECT_TRUE(
        erro("select * from "
             "dbo.stored_iae_estado('E','BA',null,null,null,null,0,0,0,0,0,0,0,0,0,null,null,null,null,null)")
            .contains("foreign key"));
}

TEST_F(GeoBancoTest, BinCodesAreRefusedInClearWords)
{
    const int local = valor("select min(id_local) from dbo.local").toInt();
    // The rows run in order and depend on the ones before. The first five are refused and write
    // nothing, cgh with b1 then adds the code, B2 is refused because the place already has one, B3
    // replaces it, the first E deletes it and the second E finds nothing.
    const struct {
        const char* tipo;
        const char* sigla;
        QVariant local;
        const char* bin;
        const char* mensagem;
    } casos[] = {
        {"I", "ZZZ", local, "B1", "Grave a Sigla Aérea antes de informar os BIN."},
        {"I", "CGH", QVariant(), "B1", "Informe o Local."},
        {"I", "CGH", local, " ", "Informe o código BIN."},
        {"I", "CGH", 9999, "B1", "Local não cadastrado."},
        {"A", "CGH", local, "B1", "BIN não localizado para este Local."},
        {"I", "cgh", local, "b1", ""},
        {"I", "CGH", local, "B2", "Já existe BIN cadastrado para este Local nesta Sigla Aérea."},
        {"A", "CGH", local, "B3", ""},
        {"E", "CGH", local, "", ""},
        {"E", "CGH", local, "", "BIN não localizado para este Local."},
    };
    for (const auto& caso : casos) {
        const QString mensagem =
            erro("select * from dbo.stored_iae_siglaaerea_bin(:t, :s, :l, :b, null, null)",
                 {caso.tipo, caso.sigla, caso.local, caso.bin});
        if (*caso.mensagem) {
            EXPECT_TRUE(mensagem.contains(QString::fromUtf8(caso.mensagem))) << mensagem.toStdString();
        } else {
            EXPECT_TRUE(mensagem.isEmpty()) << mensagem.toStdString();
        }
        // What is kept after a save; a change keeps who included the code.
        const QLatin1String bin(caso.bin);
        // The comparison minds case: b1 in small letters occurs in just the accepted row, while
        // refused rows use B1, so the table is read only after a successful save. The expected
        // values are B1/OPERADOR and then B3/OPERADOR.
        if (bin == QLatin1String("b1") || bin == QLatin1String("B3")) {
            EXPECT_EQ(
                valor("select cd_bin || '/' || usua_inclusao from dbo.siglaaerea_bin where sigla = 'CGH'")
                    .toString(),
                QString(bin).toUpper() + "/OPERADOR");
        }
    }
}

TEST_F(GeoBancoTest, KilometreRowsAndTheKilometreBaseRule)
{
    const int campinas = codigoCidade("CAMPINAS");
    const QString km =
        "select * from dbo.stored_iae_cidade_competencia_km(:t, :c, :s, :k, null, 'OPERADOR', :f)";
    main().execute(km, {"I", campinas, "vcp", 12, false});
    main().execute(km, {"I", campinas, "VCP", 15, true});  // the same airport code again: replaced
    // 15/true is the second call's distance and river flag, found under the code first given as
    // vcp: codes match without regard to case, and the second include took the place of the first.
    EXPECT_EQ(valor("select km_rodado || '/' || trecho_fluvial from dbo.cidade_competencia_km "
                    "where cod_cidade = :c and sig_competencia = 'VCP'",
                    {campinas})
                  .toString(),
              "15/true");
    EXPECT_TRUE(
        erro(km, {"I", campinas, "", 10, false}).contains("Os campos de Sigla Aérea e KM são obrigatórios"));
    EXPECT_TRUE(erro(km, {"I", campinas, "XYZ", 10, false}).contains("Sigla Aérea não Existe."));
    main().execute(km, {"E", campinas, "VCP", QVariant(), QVariant()});
    EXPECT_EQ(
        contagem("select count(*) from dbo.cidade_competencia_km where cod_cidade = :c and sig_competencia = "
                 "'VCP'",
                 {campinas}),
        0);

    main().execute("update dbo.siglaaerea set tp_inativo = true where sigla = 'PLU'");
    // The base is required in one situation out of four: the code exists, is active and belongs to
    // an airport in another city. The gru row shows that small letters are accepted.
    const struct {
        int cidade;
        const char* sigla;
        bool exige;
    } regra[] = {
        {campinas, "VCP", false},  // the city the airport lies in
        {campinas, "gru", true},   // another city served by it
        {campinas, "PLU", false},  // an inactive airport code
        {campinas, "XYZ", false},  // no such airport code
    };
    for (const auto& caso : regra)
        EXPECT_EQ(valor("select dbo.exigeKMBase(:c, :s)", {caso.cidade, caso.sigla}).toBool(), caso.exige)
            << caso.sigla;
}

TEST_F(GeoBancoTest, PostalRegisterAndExistenceChecks)
{
    // The first three rows look a city up by name and state together. Sao Paulo with sp is found
    // despite the missing accent and the small letters, but SÃO PAULO with RJ is not, as the name
    // alone does not settle it. The rest check single keys.
    const struct {
        const char* sql;
        QVariantList valores;
        const char* resposta;
    } casos[] = {
        {"select retorna from dbo.stored_fk_cidade('FK', :d, :e, null)", {"Sao Paulo", "sp"}, "SIM"},
        {"select retorna from dbo.stored_fk_cidade('FK', :d, :e, null)", {"SÃO PAULO", "RJ"}, "NÃO"},
        {"select retorna from dbo.stored_fk_cidade('FK', :d, :e, null)", {"VILA INVENTADA", "SP"}, "NÃO"},
        {"select retorna from dbo.stored_fk_estado(:s)", {"mg"}, "SIM"},
        {"select retorna from dbo.stored_fk_estado(:s)", {"XX"}, "NÃO"},
        {"select retorna from dbo.stored_fk_pais(:s)", {"brz"}, "SIM"},
        {"select retorna from dbo.stored_fk_agente(:s)", {"AGN"}, "SIM"},
        {"select retorna from dbo.stored_fk_siglaaerea(:s)", {"QQQ"}, "NÃO"},
        {"select retorna from dbo.stored_fk_grupoempresa(:c)", {99}, "NÃO"},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(valor(caso.sql, caso.valores).toString(), QString::fromUtf8(caso.resposta))
            << caso.sql << " " << caso.valores.value(0).toString().toStdString();
}

TEST_F(GeoBancoTest, CityAndAirportCodeProceduresCheckTheirKeys)
{
    const QString cidade =
        "select retornacod from dbo.stored_iae_cidade('I', null, :nome, :uf, 'N', :agente, 'BRZ', :sigla, "
        "null, "
        "'I', 'N', null, null, null, null, 10, null, false, false, false, null)";
    EXPECT_TRUE(erro(cidade, {"NOVA", "SP", QVariant(), QVariant()}).contains("Preenchimento obrigatório"));
    EXPECT_TRUE(erro(cidade, {"NOVA", "XX", QVariant(), "GRU"}).contains("Sigla do Estado não Existe."));
    EXPECT_TRUE(erro(cidade, {"NOVA", "SP", "ZZZ", "GRU"}).contains("Sigla do Agente não Existe."));
    // Name, state, agent and airport code go in small letters, and the name and agent come back in
    // capitals; the user comes from the session, as the call passes none.
    const int codigo = valor(cidade, {"nova cidade", "sp", "agn", "gru"}).toInt();
    EXPECT_EQ(valor("select descricao || '/' || sig_agente || '/' || usuario_alteracao from dbo.cidade "
                    "where codigo = :c",
                    {codigo})
                  .toString(),
              "NOVA CIDADE/AGN/OPERADOR");

    const QString sigla =
        "select retornasig from dbo.stored_iae_siglaaerea(:t, :s, 'NOVO', :g, null, :c, :cid, null, "
        "false, false, null, 3)";
    EXPECT_TRUE(erro(sigla, {"I", "NVA", 1, "NVA", QVariant()})
                    .contains("Informe a cidade vinculada à sigla aérea!"));
    EXPECT_TRUE(erro(sigla, {"I", "NVA", 99, "NVA", codigo}).contains("Grupo de Empresa não Existe."));
    EXPECT_TRUE(erro(sigla, {"I", "NVA", 1, "QQQ", codigo}).contains("Sigla de Competência QQQ não Existe."));
    // NVA does not exist yet when it is named as its own competent code, so the check has to let a
    // code refer to itself while still refusing QQQ.
    EXPECT_EQ(valor(sigla, {"I", "nva", 1, "nva", codigo}).toString(), "NVA") << "competent for itself";
    EXPECT_EQ(valor("select prz_redespacho from dbo.siglaaerea where sigla = 'NVA'").toInt(), 3);
    // One INCLUSÃO alone: the three refused attempts left no trace in the log.
    EXPECT_EQ(valor("select string_agg(acao, ',') from dbo.gethist_siglaaerea('NVA')").toString(),
              QStringLiteral("INCLUSÃO"));
}

TEST_F(GeoBancoTest, CityLookupViewsAndInactiveCities)
{
    // Both columns are set in one go: the flag moves Campinas from one view to the other, and AGN
    // gives the second view an agent whose name it can show.
    main().execute("update dbo.cidade set inativo = true, sig_agente = 'AGN' where descricao = 'CAMPINAS'");
    EXPECT_EQ(valor("select count(*) from dbo.view_pesquisacidade where descricao = 'CAMPINAS'").toInt(), 0);
    EXPECT_EQ(
        valor("select nome from dbo.view_pesquisacidade_inativa where descricao = 'CAMPINAS'").toString(),
        "AGENTE NORDESTE CARGAS LTDA");
    EXPECT_EQ(valor("select count(*) from dbo.view_pesquisaestado").toInt(), 27);
}

TEST_F(GeoBancoTest, MailQueueKeepsTheMailAndItsAttachment)
{
    // The mail comes first because the attachment is stored under the id it returns; the 0 passed
    // in is replaced by a generated number.
    const int id = valor(
                       "select ret_seq from dbo.stored_iae_tblsmtpmail('I', 0, 's@x', 's@x', 'a@x;', 'a@x;', "
                       "'Auditoria', 'corpo', null, '')")
                       .toInt();
    EXPECT_GT(id, 0);
    main().execute("select dbo.stored_incluir_anexo_email(:id, :anexo, 'a.zip')",
                   {id, QByteArray("PK\x03\x04")});
    EXPECT_EQ(contagem("select count(*) from dbo.tblsmtpmail_anexo where id_mail = :id", {id}), 1);
    // An empty recipient and a blank one are both passed, and the procedure refuses the mail
    // rather than queue one that can go to nobody.
    EXPECT_TRUE(
        erro("select * from dbo.stored_iae_tblsmtpmail('I', 0, 's', 's', '', ' ', 'x', 'y', null, '')")
            .contains("E-mail sem destinatário."));
}

}  // namespace

namespace {

// The text the user is shown for what a statement raised (empty when it ran).
QString mensagemAoUsuario(const QString& sql, const QVariantList& valores = {})
{
    try {
        // The statement goes through the application's ExecutaSql() and the caught error through
        // MensagemDaExcecao(), so the tests below can compare the whole text with EXPECT_EQ, where
        // the tests using erro() look for a part.
        ExecutaSql(sql, valores, EXECUTA_COMANDO);
    } catch (const korv::db::DbError& error) {
        return MensagemDaExcecao(error);
    }
    return {};
}

}  // namespace

TEST_F(GeoBancoTest, PlainlyWrongValuesAndMissingKeysAreRefusedInClearWords)
{
    // The four statements below are shared by the table; what is not a placeholder is fixed to an
    // acceptable value, so that a row fails for the value it varies.
    const QString cidade =
        "select retornacod from dbo.stored_iae_cidade(:t, :cod, 'CIDADE TESTE', 'SP', 'N', null, 'BRZ', "
        "'GRU', "
        "null, 'I', 'N', null, null, :cep, null, :km, null, false, false, false, null)";
    const QString estado =
        "select * from dbo.stored_iae_estado(:t, :s, 'ESTADO TESTE', 'N', null, null, :aliquota, 0, 100, 12, "
        "0, "
        "100, 12, 0, 100, null, null, null, null, null)";
    const QString icms =
        "select * from dbo.stored_iae_estado_icms(:t, 'SP', :d, :aliquota, 0, 100, null, 12, 0, 100, null, "
        "null, "
        "null, null)";
    const QString km =
        "select * from dbo.stored_iae_cidade_competencia_km(:t, :c, :s, :k, null, 'OPERADOR', false)";
    const int campinas = codigoCidade("CAMPINAS");
    const struct {
        QString sql;
        QVariantList valores;
        QString mensagem;
    } casos[] = {
        {estado, {"I", "ZY", -1}, "Alíquotas, redutores e bases de ICMS do Estado não podem ser negativos."},
        {icms, {"A", "RJ", -12}, "O valor informado em \"Alíquota ICMS Aérea\" deve estar entre 0 e 100."},
        {icms, {"A", "RJ", 950}, "O valor informado em \"Alíquota ICMS Aérea\" deve estar entre 0 e 100."},
        {cidade,
         {"I", QVariant(), "13000000", -10},
         "A quilometragem (KM Base) da cidade não pode ser negativa."},
        {cidade, {"I", QVariant(), "1300A000", 10}, "O CEP informado em \"CEP Inicial\" deve ter 8 dígitos: 1300A000."},
        {cidade, {"I", QVariant(), "1300000", 10}, "O CEP informado em \"CEP Inicial\" deve ter 8 dígitos: 1300000."},
        {km, {"I", campinas, "VCP", -5}, "A quilometragem não pode ser negativa."},
        {cidade, {"E", 999999, QVariant(), QVariant()}, "Cidade 999999 não cadastrada."},
        {estado, {"E", "QQ", 0}, "Estado QQ não cadastrado."},
        {icms, {"E", "QQ", 0}, "ICMS de SP para QQ não cadastrado."},
        {km, {"E", campinas, "QQQ", 0}, "KM da Sigla Aérea QQQ não cadastrado para esta cidade."},
        {"select * from dbo.stored_iae_pais('E', 'QQQ', null)", {}, "País QQQ não cadastrado."},
        {"select * from dbo.stored_iae_siglaaerea('E', 'QQQ', null, null, null, null, null, null, false, "
         "false, "
         "null)",
         {},
         "Sigla Aérea QQQ não cadastrada."},
        {"select * from dbo.stored_iae_local('E', 999999, null, null)", {}, "Local 999999 não cadastrado."},
        {"select * from dbo.stored_iae_local_tipo('E', 999999, null, null)",
         {},
         "Tipo de Local 999999 não cadastrado."},
        {"select * from dbo.stored_iae_siglaaerea_excecao_competencia('E', null, 'GRU', 'QQQ', null, null)",
         {},
         "Exceção de competência QQQ não cadastrada para a Sigla Aérea GRU."},
    };
    // Cities, states and the sum of the air rates, joined into one text. The sum is needed because
    // a wrong rate written over SP to RJ, such as 950, would leave both counts unchanged.
    const QString antes = valor(
                              "select (select count(*) from dbo.cidade) || '/' || (select count(*) from "
                              "dbo.estado) || '/' || (select sum(aliquota_aerea) from dbo.estado_icms)")
                              .toString();
    for (const auto& caso : casos)
        EXPECT_EQ(mensagemAoUsuario(caso.sql, caso.valores), caso.mensagem) << caso.sql.toStdString();
    EXPECT_EQ(
        valor("select (select count(*) from dbo.cidade) || '/' || (select count(*) from dbo.estado) || '/' "
              "|| (select sum(aliquota_aerea) from dbo.estado_icms)")
            .toString(),
        antes)
        << "nothing was written";
}

// Constraint violations, values that do not fit and the procedures' own refusals, as the user
// reads them.
TEST_F(GeoBancoTest, DatabaseErrorsReachTheUserInPortugueseNamingTheRecord)
{
    // A state that a city still uses (the city's key is checked when the statement commits).
    main().execute(
        "select * from dbo.stored_iae_estado('I', 'ZZ', 'ESTADO NOVO', 'N', null, null, 0, 0, 0, 0, 0, 0, 0, "
        "0, 0, null, null, null, null, null)");
    main().execute(
        "select retornacod from dbo.stored_iae_cidade('I', null, 'CIDADE NOVA', 'ZZ', 'N', null, "
        "'BRZ', 'GRU', null, 'I', 'N', null, null, null, null, 1, null, false, false, false, null)");
    // The rows cover a key still in use, a duplicate (SP to RJ is seeded with the other pairs), a
    // key missing from the parent table, a required field, a text of 51 characters for a limit of
    // 50, a number too large, a check constraint and a procedure's own refusal. The procedure's
    // message must arrive unchanged, the others as sentences built from the database's error.
    const struct {
        QString sql;
        QVariantList valores;
        QString mensagem;
    } casos[] = {
        {"select * from dbo.stored_iae_estado('E', 'ZZ', null, null, null, null, 0, 0, 0, 0, 0, 0, 0, 0, 0, "
         "null, null, null, null, null)",
         {},
         "Não é possível excluir nem alterar a chave de Estado com Sigla = ZZ: o registro ainda é usado em "
         "Cidade."},
        {"insert into dbo.estado_icms (sig_estado, sig_estado_dest) values ('SP', 'RJ')",
         {},
         "Registro duplicado: já existe ICMS do Estado com Estado de Origem, Estado de Destino = SP, RJ."},
        {"insert into dbo.estado_icms (sig_estado, sig_estado_dest) values ('SP', 'QQ')",
         {},
         "Estado de Destino = QQ não existe em Estado (informado em ICMS do Estado)."},
        {"insert into dbo.pais (sigla) values ('QQ')", {}, "O campo \"Descrição\" de País é obrigatório."},
        {"update dbo.pais set descricao = :descricao where sigla = 'BRZ'",
         {QString(51, QLatin1Char('X'))},
         "O valor informado em \"descricao\" é maior do que o campo permite (no máximo 50 caracteres)."},
        {"update dbo.estado set nc_aliquota = :aliquota where sigla = 'SP'",
         {10000000},
         "Um número informado é grande demais para o campo."},
        {"update dbo.cidade set comissao = 'X' where codigo = :c",
         {codigoCidade("CAMPINAS")},
         "Um valor informado não é aceito em Cidade (regra cidade_comissao_check)."},
        {"select * from dbo.stored_iae_estado('I', 'sp', 'X', 'N', null, null, 0, 0, 0, 0, 0, 0, 0, 0, 0, "
         "null, null, null, null, null)",
         {},
         "Estado SP já cadastrado."},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(mensagemAoUsuario(caso.sql, caso.valores), caso.mensagem) << caso.sql.toStdString();
    // The key is checked late, so the delete had already taken the row out when it failed; the
    // rollback is what brings it back.
    EXPECT_EQ(contagem("select count(*) from dbo.estado where sigla = 'ZZ'"), 1)
        << "the state is still there";
    // The stored name still has its 6 characters, so the 51 letters were refused rather than cut
    // to 50.
    EXPECT_EQ(valor("select descricao from dbo.pais where sigla = 'BRZ'").toString().size(), 6);
}
