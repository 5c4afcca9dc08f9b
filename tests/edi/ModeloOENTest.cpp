// A client's return-file model saved and read back whole, and the engine writing its file from the
// data source: names, masks, calculated elements, batch numbers and the refusals that leave
// nothing behind.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "edi/UArquivoRetornoOEN.h"
#include "edi/UModeloOEN.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/ImprimeQString.h"

namespace {

// The first eight digits, 11222333, are the root the tests lean on: note 102 belongs to branch
// 11222333000262 and still counts as this client's.
const QString kCliente = QStringLiteral("11222333000181");

QString S(const char* texto)
{
    return QString::fromUtf8(texto);
}

// A test starts with emptied OEN tables, the same three notes and five occurrences, and its own
// empty folder, so row counts and batch numbers can be checked as exact values.
class ModeloOENTest : public cadtest::SessaoTest {
public:
    void SetUp() override
    {
        SessaoTest::SetUp();
        // Set again before each test because EngineRunsWithoutThePasswordKey removes the variable
        // from the whole process.
        qputenv("KORVELTA_CHAVE_SENHA_OEN", "chave-de-teste");
        // Notes 101 and 102 share the client's root and 103 does not; occurrence 903 is in no
        // model here. Of the five occurrences a December run therefore keeps three: 101/901,
        // 102/902 and 102/901. The occurrence codes are not deleted beforehand, hence "on conflict
        // do nothing" for the second and later tests.
        runScript(
            "delete from dbo.oen_config_cliente; delete from dbo.oen_config_campos; "
            "delete from dbo.oen_config_historico; delete from dbo.oen_config; delete from dbo.oen_seq;"
            "delete from dbo.historico_carga; delete from dbo.awb_nds; delete from dbo.nota_despacho;"
            "insert into dbo.ocorrencia (cod_ocorrencia, descricao) values (901, 'ENTREGUE'), (902, 'EM ROTA'), "
            "  (903, 'DEVOLVIDO') on conflict do nothing;"
            "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, rem_cod_cnpj_cpf, rem_nome, dest_nome, "
            "  dest_cidade, data_emissao, valor_tot_frete_nd) values "
            "  (1, 101, '11222333000181', 'ACME', 'Padaria São José', 'Curitiba', '2026-12-01', 12.5),"
            "  (1, 102, '11222333000262', 'ACME FILIAL', 'Loja Ávila', 'Belo Horizonte', '2026-12-02', null),"
            "  (1, 103, '55666777000100', 'OUTRO', 'Fora', 'Recife', '2026-12-02', 9);"
            "insert into dbo.historico_carga (tipo, cod_grupoempresa, numero, data_hora, cod_ocorrencia) values "
            "  ('E', 1, 101, '2026-12-03 08:30', 901), ('E', 1, 102, '2026-12-04 17:05', 902),"
            "  ('E', 1, 102, '2026-12-20 09:00', 901), ('E', 1, 103, '2026-12-03 10:00', 901),"
            "  ('E', 1, 101, '2026-12-05 11:00', 903);");
    }

    // A model of the occurrences source writing into the temporary folder.
    TModeloOEN Modelo(const QString& padrao = S("OCOR999.TXT"))
    {
        TModeloOEN m;
        m.cnpj = kCliente;
        m.dataSource = S("ocorrencias_nd");
        m.filtroClie = S("cod_cnpj_cpf");
        m.filtroPeriodo = S("data_hora");
        m.filtroStatus = S("cod_historico");
        m.ordem = S("data_hora");
        // The nines in the file name are the place of the batch number: OCOR999.TXT comes out as
        // OCOR000042.TXT for batch 42, six digits although the mask has three.
        m.caminho = pasta.path() + QLatin1Char('/') + padrao;
        // The four strings are campo, tamanho, formato and tipo. The two "Preenchimento" fields
        // have the same name and size and differ only in the mask, XX giving two blanks and 99 two
        // zeros, so mixing them up in the save or the read would show.
        m.cabecalho = {{S("Nº do lote"), S("6"), S("999999"), S("varchar")},
                       {S("Qtde Registros"), S("3"), S("999"), S("varchar")},
                       {S("Preenchimento"), S("2"), S("XX"), S("varchar")},
                       {S("Preenchimento"), S("2"), S("99"), S("varchar")}};
        // Widths 6, 12, 12 and 8 make rows of 38 bytes. Names are cut or padded to 12, the amount
        // 12.5 becomes "00012,50", and a null amount becomes eight zeros without a comma.
        m.detalhe = {{S("numero_nd"), S("6"), S("999999"), S("integer")},
                     {S("dest_nome"), S("12"), S("XXXXXXXXXXXX"), S("varchar")},
                     {S("data_hora"), S("12"), S("DDMMYYYYhhmm"), S("datetime")},
                     {S("valor_tot_frete_nd"), S("8"), S("00000.00"), S("money")}};
        m.rodape = {{S("Qtde Registros"), S("5"), S("99999"), S("varchar")}};
        // The order inside the braces is codHistorico, expressao, elemento, criterio. An empty
        // criterio is read back as "N".
        m.status = {{901, {}, {}, {}}, {902, {}, {}, {}}};
        return m;
    }

    int contagem(const char* sql) { return valor(QString::fromLatin1(sql)).toInt(); }

    // Opened without the text flag so that the CRLF line ends reach the comparison unchanged. An
    // ASSERT cannot be used in a function that returns a value, so a failed open is recorded and
    // an empty array goes back to the caller.
    QByteArray leArquivo(const QString& caminho)
    {
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << caminho.toStdString();
        return f.readAll();
    }

    // Runs the engine for December 2026 unless told otherwise, without the CONEMB option, and
    // passes a fixed date and time in place of the default last argument.
    TResultadoOEN gera(const char* inicio = "01/12/2026 00:00:00", const char* fim = "31/12/2026 23:59:59")
    {
        return GeraArquivoOEN(main(), kCliente, QString::fromLatin1(inicio), QString::fromLatin1(fim), false, {},
                              QDateTime(QDate(2026, 12, 16), QTime(14, 30)));
    }

    // Removed with the fixture object, so files of one test cannot make another run end in
    // ArquivoExistente.
    QTemporaryDir pasta;
};

TEST_F(ModeloOENTest, SavesANewModelAndReadsItBackInFileOrder)
{
    TModeloOEN m = Modelo();
    // 902 is put before 901 on purpose: reading them back in this order shows that the saved
    // position is kept and the list is not sorted by code.
    m.status = {{902, {}, {}, {}}, {901, S("'ENTREGUE EM ' + dest_cidade"), S("CALCFIELD1"), S("N")}};
    // The type of a detail field names the calculated element that fills it; it has to match the
    // elemento of a status, here CALCFIELD1.
    m.detalhe[1].tipo = S("CALCFIELD1");
    ASSERT_TRUE(SalvaModeloOEN(main(), m));
    EXPECT_FALSE(m.codigo.isEmpty());
    // The whole message list is compared, which also shows that a first save asks for no
    // confirmation.
    EXPECT_EQ(hook.messages(), QStringList{S("Alterações gravadas com sucesso.")});

    const TModeloOEN lido = CarregaModeloOEN(main(), m.codigo.toInt());
    EXPECT_EQ(lido.caminho, m.caminho);
    EXPECT_EQ(lido.Pasta(), pasta.path() + QLatin1Char('/'));
    EXPECT_EQ(lido.NomeArquivo(), S("OCOR999.TXT"));
    ASSERT_EQ(lido.cabecalho.size(), 4);
    EXPECT_EQ(lido.cabecalho[2].formato, S("XX"));
    EXPECT_EQ(lido.cabecalho[3].formato, S("99"));
    ASSERT_EQ(lido.detalhe.size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(lido.detalhe[i].campo, m.detalhe[i].campo);
    EXPECT_EQ(lido.detalhe[1].tipo, S("CALCFIELD1"));
    ASSERT_EQ(lido.status.size(), 2);
    EXPECT_EQ(lido.status[0].codHistorico, 902);
    EXPECT_TRUE(lido.status[0].expressao.isEmpty());
    EXPECT_EQ(lido.status[0].criterio, S("N"));
    EXPECT_EQ(lido.status[1].expressao, S("'ENTREGUE EM ' + dest_cidade"));
    EXPECT_EQ(lido.status[1].elemento, S("CALCFIELD1"));
    EXPECT_FALSE(lido.usaDelimitador);
    // Only the root has to match: a CNPJ with other branch digits, 11222333999999, finds the same
    // model.
    EXPECT_EQ(ModeloOENDoCliente(main(), S("11222333999999")), m.codigo.toInt());
}

TEST_F(ModeloOENTest, ChangeAsksFirstAndMovesTheRoot)
{
    TModeloOEN m = Modelo();
    // A path without a folder leaves dir empty; further down, a path that ends in "/" leaves narq
    // empty. The two parts are stored apart.
    m.caminho = S("ARQUIVO.TXT");
    ASSERT_TRUE(SalvaModeloOEN(main(), m));
    EXPECT_EQ(valor(S("select dir from dbo.oen_config")).toString(), QString());

    m.detalhe.removeLast();
    m.caminho = pasta.path() + S("/");
    hook.answerMessageContaining(S("Confirma a alteração"), QMessageBox::No);
    // The first save filled m.codigo, so this one is a change and has to be confirmed. Answering
    // No returns false and the four detail rows stay, although the model in memory already has
    // three.
    EXPECT_FALSE(SalvaModeloOEN(main(), m));
    EXPECT_EQ(contagem("select count(*) from dbo.oen_config_campos where tp_reg = 'D'"), 4);

    hook.answerMessageContaining(S("Confirma a alteração"), QMessageBox::Yes);
    m.cnpj = S("99888777000166");  // another client takes this model
    ASSERT_TRUE(SalvaModeloOEN(main(), m));
    EXPECT_EQ(contagem("select count(*) from dbo.oen_config_campos where tp_reg = 'D'"), 3);
    EXPECT_EQ(valor(S("select narq from dbo.oen_config")).toString(), QString());
    // The first client's row stays beside the new one, while there is still a single oen_config
    // row: the change went to the existing model and did not make a second.
    EXPECT_EQ(contagem("select count(*) from dbo.oen_config_cliente"), 2);
    EXPECT_EQ(contagem("select count(*) from dbo.oen_config"), 1);
}

TEST_F(ModeloOENTest, RefusalsWriteNothingAndAFailedSaveKeepsTheOldModel)
{
    TModeloOEN incompleto = Modelo();
    incompleto.caminho.clear();
    EXPECT_FALSE(SalvaModeloOEN(main(), incompleto));
    TModeloOEN tamanho = Modelo();
    tamanho.rodape[0].tamanho = S("5a");
    EXPECT_FALSE(SalvaModeloOEN(main(), tamanho));
    // The outer parentheses keep the commas of the braced list from being taken as macro argument
    // separators. The exact list also shows that both refusals come before any confirmation
    // question.
    EXPECT_EQ(hook.messages(), (QStringList{S("Dados incompletos!"),
                                            S("O tamanho do campo Qtde Registros não é um número inteiro: \"5a\".")}));
    EXPECT_EQ(contagem("select count(*) from dbo.oen_config"), 0);

    TModeloOEN m = Modelo();
    ASSERT_TRUE(SalvaModeloOEN(main(), m));
    // Takes the model by value, so a failing save cannot alter the caller's copy. The answer Yes
    // carries the save past the question and into the failure. Afterwards the old rows must still
    // be there: 4 header, 4 detail and 1 footer fields make 9, and there are 2 statuses.
    const auto tentaAlterar = [&](TModeloOEN alterado) {
        hook.answerMessageContaining(S("Confirma a alteração"), QMessageBox::Yes);
        EXPECT_ANY_THROW(SalvaModeloOEN(main(), alterado));
        EXPECT_EQ(contagem("select count(*) from dbo.oen_config_campos"), 9);
        EXPECT_EQ(contagem("select count(*) from dbo.oen_config_historico"), 2);
        EXPECT_EQ(valor(S("select datasource from dbo.oen_config")).toString(), S("ocorrencias_nd"));
    };
    TModeloOEN colunaEstranha = m;
    // A column the data source does not offer.
    colunaEstranha.detalhe.append({S("senha"), S("5"), S("XXXXX"), S("varchar")});
    tentaAlterar(colunaEstranha);
    TModeloOEN fonteEstranha = m;
    // A name that is not one of the data sources.
    fonteEstranha.dataSource = S("modulousua");
    tentaAlterar(fonteEstranha);
    TModeloOEN expressaoEstranha = m;
    // An expression may use columns of the source, but a subquery inside it is refused.
    expressaoEstranha.status[0] = {901, S("dest_nome + (select 1)"), S("CALCFIELD1"), S("N")};
    tentaAlterar(expressaoEstranha);
}

TEST_F(ModeloOENTest, FtpPasswordIsProtectedAtRest)
{
    TModeloOEN m = Modelo();
    m.notificar = S("F");
    m.host = S("ftp.cliente.com.br");
    m.usuario = S("edi");
    m.senha = S("s3nh@-ftp");
    ASSERT_TRUE(SalvaModeloOEN(main(), m));
    const QString armazenada = valor(S("select passwd from dbo.oen_config")).toString();
    EXPECT_TRUE(armazenada.startsWith(S("pgp:")));
    EXPECT_FALSE(armazenada.contains(S("s3nh@")));
    TModeloOEN lido = CarregaModeloOEN(main(), m.codigo.toInt());
    // Loading the model yields only the stored form in senhaArmazenada; the clear text comes from
    // this separate call.
    EXPECT_EQ(LeSenhaOEN(main(), lido.senhaArmazenada), S("s3nh@-ftp"));
    // Saved again without a new password, the stored one stays as it was.
    lido.cnpj = m.cnpj;
    hook.answerNextMessage(QMessageBox::Yes);
    ASSERT_TRUE(SalvaModeloOEN(main(), lido));
    // Compares the complete stored text, so the password must have been left alone and not merely
    // be readable to the same value.
    EXPECT_EQ(valor(S("select passwd from dbo.oen_config")).toString(), armazenada);

    // A stored value without the "pgp:" mark is taken as plain text and comes back as it is.
    runScript("update dbo.oen_config set passwd = 'antiga'");
    EXPECT_EQ(LeSenhaOEN(main(), CarregaModeloOEN(main(), m.codigo.toInt()).senhaArmazenada), S("antiga"));
}

// The return file of a model that stores an FTP password is written on a workstation without the
// protection key: nothing there reads the password.
TEST_F(ModeloOENTest, EngineRunsWithoutThePasswordKey)
{
    TModeloOEN m = Modelo();
    m.senha = S("s3nh@-ftp");
    ASSERT_TRUE(SalvaModeloOEN(main(), m));
    // Removed only after the save, which needs the key to protect the password.
    qunsetenv("KORVELTA_CHAVE_SENHA_OEN");
    hook.clear();
    const TResultadoOEN r = gera();
    EXPECT_EQ(r.situacao, SituacaoOEN::Gerado) << hook.messages().join(S("\n")).toStdString();
    EXPECT_TRUE(valor(S("select passwd from dbo.oen_config")).toString().startsWith(S("pgp:")));
}

TEST_F(ModeloOENTest, EngineWritesTheReturnFileByteForByte)
{
    TModeloOEN m = Modelo();
    ASSERT_TRUE(SalvaModeloOEN(main(), m));
    // The last batch used was 41, so this run must take 42 in the file name, the header and the
    // result alike.
    runScript("insert into dbo.oen_seq values ('11222333000181', 41, 'X', '01122026', '1000')");
    hook.clear();
    const TResultadoOEN r = gera();
    ASSERT_EQ(r.situacao, SituacaoOEN::Gerado);
    EXPECT_EQ(r.lote, 42);
    EXPECT_EQ(r.caminho, pasta.path() + S("/OCOR000042.TXT"));
    // Root 11222333: notes 101 and 102 (another branch), statuses 901 and 902, in December; the
    // header and footer count the three rows.
    EXPECT_EQ(leArquivo(r.caminho), QByteArray("000042003  00\r\n"
                                               "000101Padaria S\xE3o 03122026083000012,50\r\n"
                                               "000102Loja \xC1vila  04122026170500000000\r\n"
                                               "000102Loja \xC1vila  20122026090000000000\r\n"
                                               "00003\r\n"));
    EXPECT_EQ(hook.messages(), QStringList{S("Arquivo Gerado com Sucesso\n") + r.caminho});
}

// The shipper's documents of the period follow the return file; one whose volumes no field holds
// is left out and shown in the log before the files are told.
TEST_F(ModeloOENTest, ConembOptionWritesTheShippersDocumentsAfterTheReturnFile)
{
    runScript("update dbo.nota_despacho set ext_cod_ctrc = 7001 where numero_nd = 101;"
              "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, rem_cod_cnpj_cpf, rem_nome, dest_nome, "
              "  data_emissao, ext_cod_ctrc, quant_tot_volume) values "
              "  (1, 104, '11222333000181', 'ACME', 'Armazém', '2026-12-09', 7002, 100000);");
    TModeloOEN m = Modelo();
    ASSERT_TRUE(SalvaModeloOEN(main(), m));
    hook.clear();
    const TResultadoOEN r = GeraArquivoOEN(main(), kCliente, S("01/12/2026 00:00:00"), S("31/12/2026 23:59:59"), true);
    ASSERT_EQ(r.situacao, SituacaoOEN::Gerado);
    // The CONEMB file goes to the configuration folder and not to the folder of the model's path.
    EXPECT_TRUE(r.caminhoCONEMB.startsWith(m_config.path() + S("/KORVCONEMB"))) << r.caminhoCONEMB.toStdString();
    const QList<QByteArray> linhas = leArquivo(r.caminhoCONEMB).split('\n');
    // Splitting keeps the empty piece after a final line break, and that piece counts among the
    // six.
    ASSERT_EQ(linhas.size(), 6);
    EXPECT_TRUE(linhas[3].startsWith("322")) << linhas[3].toStdString();
    // Offset 18 counts from zero, so these are columns 19 to 30: document 7001 filled with zeros
    // to 12 digits.
    EXPECT_EQ(linhas[3].mid(18, 12), "000000007001");
    EXPECT_EQ(valor(S("select seq from dbo.proceda_historico where cod_cnpj_cpf = :c"), {kCliente}).toInt(), 1);

    // Order matters here: the refused note 104 first, then the CONEMB file, then the return file.
    EXPECT_EQ(hook.messages(), (QStringList{S("1-104 Volumes 100000 não cabem em 5 dígitos."),
                                            S("Arquivo Gerado com Sucesso\n") + QDir::toNativeSeparators(r.caminhoCONEMB),
                                            S("Arquivo Gerado com Sucesso\n") + QDir::toNativeSeparators(r.caminho)}));
    ASSERT_FALSE(hook.shown().empty());
    EXPECT_EQ(hook.shown()[0].title, S("Log de Erros na geração de arquivo CONEMB"));
}

TEST_F(ModeloOENTest, CalculatedElementFollowsItsCriterion)
{
    for (const char* criterio : {"N", "S"}) {
        // The second pass saves a new model for the same client, so the first one has to go.
        runScript("delete from dbo.oen_config_cliente; delete from dbo.oen_config_campos; "
                  "delete from dbo.oen_config_historico; delete from dbo.oen_config;");
        // The name holds no nines and thus no batch number; the criterion in it keeps the second
        // run from meeting the first run's file.
        TModeloOEN m = Modelo(QString::fromLatin1("CRIT%1.TXT").arg(QLatin1String(criterio)));
        m.cabecalho.clear();
        m.rodape.clear();
        // Two characters with separate roles: the quote goes around a value and the semicolon
        // after it, also after the last one.
        m.delimitador = S("\";");
        m.usaDelimitador = true;
        m.detalhe = {{S("numero_nd"), S("3"), S("999"), S("integer")},
                     {S("dest_nome"), S("14"), S("XXXXXXXXXXXXXX"), S("CALCFIELD1")}};
        // With "N" the expression fills the rows whose status is 901; with "S" it fills the
        // others, and dest_nome is used where it does not apply. For 101/901, 102/902, 102/901
        // that gives OK, name, OK under "N" and name, OK, name under "S". "OK Belo Horizonte" is
        // cut to its first 14 characters.
        m.status = {{901, S("'OK ' + dest_cidade"), S("CALCFIELD1"), QString::fromLatin1(criterio)}, {902, {}, {}, {}}};
        ASSERT_TRUE(SalvaModeloOEN(main(), m));
        const TResultadoOEN r = gera();
        ASSERT_EQ(r.situacao, SituacaoOEN::Gerado);
        const QByteArray esperado =
            QByteArray(criterio) == "N"
                ? QByteArray("\"101\";\"OK Curitiba   \";\r\n\"102\";\"Loja \xC1vila    \";\r\n"
                             "\"102\";\"OK Belo Horizo\";\r\n")
                : QByteArray("\"101\";\"Padaria S\xE3o Jo\";\r\n\"102\";\"OK Belo Horizo\";\r\n"
                             "\"102\";\"Loja \xC1vila    \";\r\n");
        EXPECT_EQ(leArquivo(r.caminho), esperado) << criterio;
    }
}

TEST_F(ModeloOENTest, EmptyRefusedOrFailedRunsLeaveNoFileAndUseNoBatchNumber)
{
    EXPECT_EQ(gera().situacao, SituacaoOEN::SemModelo);
    TModeloOEN m = Modelo();
    ASSERT_TRUE(SalvaModeloOEN(main(), m));
    hook.clear();
    EXPECT_EQ(gera("01/01/2026 00:00:00", "31/01/2026 23:59:59").situacao, SituacaoOEN::SemDados);

    // With oen_seq empty the next batch is 1, so this is exactly the name the run will want.
    QFile existente(pasta.path() + S("/OCOR000001.TXT"));
    ASSERT_TRUE(existente.open(QIODevice::WriteOnly));
    existente.write("do cliente");
    existente.close();
    EXPECT_EQ(gera().situacao, SituacaoOEN::ArquivoExistente);
    EXPECT_EQ(leArquivo(existente.fileName()), QByteArray("do cliente"));

    // The next run has to get past the file check in order to reach the mask error.
    QFile::remove(existente.fileName());
    // Written straight to the table to give a text column a numeric mask; the failure then comes
    // from the value while the file is being made.
    runScript("update dbo.oen_config_campos set formato = '0000' where campo = 'dest_nome'");
    EXPECT_EQ(gera().situacao, SituacaoOEN::ValorInvalido);

    const QStringList mensagens = hook.messages();
    ASSERT_EQ(mensagens.size(), 3);
    EXPECT_EQ(mensagens[0], S("Nenhum registro encontrado!"));
    EXPECT_TRUE(mensagens[1].contains(S("OCOR000001.TXT"))) << mensagens[1].toStdString();
    EXPECT_TRUE(mensagens[2].contains(S("dest_nome"))) << mensagens[2].toStdString();
    // Neither the refused nor the failed run used up a number: the table still has no row.
    EXPECT_EQ(contagem("select count(*) from dbo.oen_seq"), 0);
    EXPECT_TRUE(QDir(pasta.path()).entryList(QDir::Files).isEmpty());
}

}  // namespace
