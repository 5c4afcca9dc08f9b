// The PROCEDA files of a customer invoice: the DOCCOB of the REGISTROS variant byte for byte,
// the default variant, the names of each variant, the DHL OTM/FFM sequences, the uploads into
// the client's folder on a loopback FTP server, and the clerk's path on the screen.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>

#include "FuncaoGlobal/UPastaSistema.h"
#include "edi/UArquivoFaturaProceda.h"
#include "platform/db/DbError.h"
#include "edi/telas/UGeraFatScopus.h"
#include "edi/telas/URegistroFormsEDI.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/edi/ServidorFtpTeste.h"
#include "tests/support/ImprimeQString.h"

namespace user = korv::ui::user;

namespace {

QString S(const char* texto)
{
    return QString::fromUtf8(texto);
}

// A field of a record: the text blank-filled (or cut) to its width.
QString T(const QString& texto, int largura)
{
    return texto.leftJustified(largura, QLatin1Char(' '), true);
}

const QDateTime kAgora(QDate(2026, 12, 18), QTime(10, 20, 30));
const QString kCliente = QStringLiteral("60123456000170");

class FaturaProcedaTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsEDI();
        runScript(S(
            "delete from dbo.oen_historico; delete from dbo.proceda_historico; delete from dbo.faturaitem;"
            "delete from dbo.fatura; delete from dbo.historico_carga;"
            "delete from dbo.awb_nds; delete from dbo.nota_despacho;"
            "update dbo.edi_parametro set valor = '' where chave like 'PROCEDA_FAT_%';"
            "update dbo.edi_parametro set valor = 'KORVELTA' where chave = 'PROCEDA_FAT_NOME_CURTO';"
            "update dbo.edi_parametro set valor = 'KORVELTA CARGAS LTDA' where chave = 'PROCEDA_FAT_RAZAO_SOCIAL';"
            "update dbo.edi_parametro set valor = 'KORVELTA CARGAS' where chave = 'EDI_RAZAO_SOCIAL';"
            "update dbo.edi_parametro set valor = '01234567000101' where chave = 'EDI_CNPJ';"
            "update dbo.banco set agencia = '1234-5', contacorrente = '1234567/8' where sigla = 'BB';"
            "update dbo.cliente set nome = 'TRANSPORTES E LOGISTICA INTEGRADA DO SUL', dir_ftp_doccob = null "
            " where codigo_cnpj_cpf = '60123456000170';"
            "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, serie_doc_fiscal, "
            "  data_emissao, status, ext_cod_ctrc, rem_cod_cnpj_cpf, rem_nome, dest_cod_cnpj_cpf, dest_nome, "
            "  dest_estado, cif_fob, valor_tot_frete_nd, ext_data_entrega_realizada, ext_recebedor) values "
            " (1, 9001, 'SAO', '1', '2014-12-31 09:00', 'E', 70001, '60123456000170', 'Remetente', '12345678000195', "
            "  'Loja', 'MG', 'C', 1000, '2015-01-05 10:00', 'ana'),"
            " (1, 9002, 'SAO', '1', '2015-01-01 09:00', 'P', 70002, '60123456000170', 'Remetente', '12345678000195', "
            "  'Loja', 'MG', 'C', 234.56, null, null);"
            "insert into dbo.nota_despacho_notafiscal (cod_grupoempresa, numero_nd, sequencia_notafiscal, "
            "  numero_notafiscal, data_notafiscal, valor_notafiscal, serie_nf) values "
            " (1, 9001, 1, '123', '2014-12-30', 100.50, '1'), (1, 9001, 2, '124', '2014-12-30', 10, '1'),"
            " (1, 9001, 3, '125', '2014-12-30', 1, '2'), (1, 9002, 1, '9', '2014-12-31', 7, '1');"
            "insert into dbo.fatura (cod_grupoempresa, numero_fat, letra, sig_banco, cod_cnpj_cpf, data_emissao, "
            "  data_vencimento, tot_bruto, tot_liquido, desconto) values "
            " (1, 900, 'C', 'BB', '60123456000170', '2015-01-10', '2015-02-10', 1234.56, 1234.56, 0);"
            "insert into dbo.faturaitem (cod_grupoempresa_fat, num_fat, cod_grupoempresa, num_nd, dt_inclusao) "
            " values (1, 900, 1, 9001, '2015-01-10 08:00'), (1, 900, 1, 9002, '2015-01-10 08:01');"));
    }
    void variante(const char* nome, const QString& raiz = kCliente.left(8))
    {
        adminExecute("update dbo.edi_parametro set valor = :v where chave = :c",
                     {raiz, QStringLiteral("PROCEDA_FAT_") + QLatin1String(nome)});
    }
    TArquivoFaturaProceda arquivo()
    {
        TArquivoFaturaProceda a(main());
        a.agora = kAgora;
        return a;
    }
    static QByteArray conteudo(const QString& caminho)
    {
        QFile f(caminho);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QStringList mensagens() const { return hook.messages(); }
};

TEST_F(FaturaProcedaTest, RegistrosDoccobByteForByte)
{
    variante("REGISTROS");
    TArquivoFaturaProceda a = arquivo();
    int perguntas = 0;
    a.PerguntaEnvio = [&] { return ++perguntas > 0; };
    const TResultadoFatura r = a.Gera(1, "900", false, "OPERADOR");
    EXPECT_EQ(r.variante, VarianteFatura::Registros);
    EXPECT_EQ(perguntas, 0);  // no FTP folder, not ADIDAS: no question
    ASSERT_EQ(QFileInfo(r.doccob).fileName(), "COB181226.TXT");
    EXPECT_EQ(QFileInfo(r.doccob).dir().dirName(), "900");

    const QStringList esperado = {
        "000" + T("KORVELTA", 35) + T("TRANSPORTES E LOGISTICA INTEGRADA DO SUL", 35) + "181226" + "1020" +
            "COB181210200" + T("", 75),
        "350" + QString("COBRA181210200") + T("", 153),
        "351" + QString("01234567000101") + T("KORVELTA CARGAS LTDA", 40) + T("", 113),
        "352" + T("FILIAL", 10) + "0" + T("", 3) + "0000000900" + "10012015" + "10022015" + "000000000123456" +
            T("BB", 3) + "000000000000000" + "000000000000000" + "10022015" + "000000000000000" +
            T("BANCO DO BRASIL", 35) + "1234" + "5" + "0001234567" + "8 " + "I" + T("", 3),
        // Issued before 2015: the note's number; after: the transport document's.
        "353" + T("MATRIZ", 10) + T("", 5) + T("9001", 12) + T("", 140),
        "354" + QString("100") + T("123", 8) + "30122014" + "0000100" + "000000000010050" + T("", 126),
        "354" + QString("100") + T("124", 8) + "30122014" + "0000100" + "000000000001000" + T("", 126),
        "354" + QString("200") + T("125", 8) + "30122014" + "0000100" + "000000000000100" + T("", 126),
        "353" + T("MATRIZ", 10) + T("", 5) + T("70002", 12) + T("", 140),
        "354" + QString("100") + T("9", 8) + "31122014" + "0000100" + "000000000000700" + T("", 126),
        "355" + QString("0001") + "000000000123456" + T("", 148),
    };
    for (const QString& linha : esperado)
        ASSERT_EQ(linha.size(), 170) << linha.toStdString();
    EXPECT_EQ(conteudo(r.doccob), (esperado.join("\r\n") + "\r\n").toLatin1());

    // The CONEMB of the invoice's transport documents and the OCOREN of its delivered note.
    EXPECT_EQ(QFileInfo(r.conemb).fileName(), "CON181226.TXT");
    EXPECT_EQ(conteudo(r.conemb).count("\r\n322"), 2);
    EXPECT_EQ(QFileInfo(r.ocoren).fileName(), "OCO181226.TXT");
    const QList<QByteArray> ocoren = conteudo(r.ocoren).split('\n');
    ASSERT_GE(ocoren.size(), 6);
    EXPECT_EQ(ocoren[3].left(48), QByteArray("342") + "60123456000170" + "   " + "00000123" + "01" + "05012015" +
                                      "1000" + "00" + "RECE");
    EXPECT_EQ(ocoren.count(), 3 + 3 + 1);  // three headers, the three NFs of the delivered note, the end
}

// Beside the delivery, the OCOREN tells each NF's cargo-history incidents in the order they
// happened: the code of the occurrence register, the moment, the remark (else the code's text)
// cut to 70 columns. Delivery codes and codes off the register are not told as incidents.
TEST_F(FaturaProcedaTest, OcorenTellsCargoHistoryIncidentsBesideTheDelivery)
{
    const QString longa = QStringLiteral("PORTARIA FECHADA NO HORARIO COMERCIAL, CLIENTE PEDIU NOVA TENTATIVA NA SEGUNDA");
    runScript(S("insert into dbo.ocorrencia (cod_ocorrencia, descricao) values (13, 'ENTREGA'), (50, 'AUSENTE'), "
                "  (51, 'ENDERECO'), (77, 'SEM CODIGO') on conflict do nothing;"
                "insert into dbo.historico_carga (tipo, cod_grupoempresa, numero, data_hora, cod_ocorrencia, observacao) values "
                " ('E', 1, 9002, '2015-01-03 08:30', 50, null),"
                " ('E', 1, 9001, '2015-01-04 09:15', 51, '") + longa + S("'),"
                " ('E', 1, 9001, '2015-01-05 10:00', 13, null),"
                " ('E', 1, 9001, '2015-01-05 11:00', 77, null),"
                " ('C', 1, 9001, '2015-01-05 12:00', 50, null);"));
    const TResultadoFatura r = arquivo().Gera(1, "900", false, "OPERADOR");
    const QStringList linhas = QString::fromLatin1(conteudo(r.ocoren)).split("\r\n", Qt::SkipEmptyParts);
    const QString remetente = T(kCliente, 14) + T("", 3);
    const QString incidente = "51" + QString("04012015") + "0915" + "00" + T(longa, 70) + T("", 6);
    const QString entrega = "01" + QString("05012015") + "1000" + "00" + T("RECEBEDOR: ana", 70) + T("", 6);
    const QStringList esperado = {
        "342" + remetente + "00000123" + incidente, "342" + remetente + "00000123" + entrega,
        "342" + remetente + "00000124" + incidente, "342" + remetente + "00000124" + entrega,
        "342" + remetente + "00000125" + incidente, "342" + remetente + "00000125" + entrega,
        "342" + remetente + "00000009" + "50" + "03012015" + "0830" + "00" + T(S("DESTINATÁRIO AUSENTE"), 70) + T("", 6),
    };
    ASSERT_EQ(linhas.size(), 3 + esperado.size());
    EXPECT_EQ(linhas.mid(3), esperado);
    for (const QString& linha : esperado)
        EXPECT_EQ(linha.size(), 120);
}

// The OCOREN header names its file (without the extension) and its document record carries the
// name's next-to-last character; an NF whose number the record cannot hold is not told but logged.
TEST_F(FaturaProcedaTest, OcorenNamesItsFileKeepsTheDeliveryWholeAndLogsWhatItCannotTell)
{
    runScript(S("update dbo.nota_despacho_notafiscal set numero_notafiscal = '12A' "
                "where numero_nd = 9001 and sequencia_notafiscal = 3;"));
    const TResultadoFatura r = arquivo().Gera(1, "900", false, "OPERADOR");
    ASSERT_EQ(QFileInfo(r.ocoren).fileName(), "OCO181226.TXT");
    const QList<QByteArray> linhas = conteudo(r.ocoren).split('\n');
    ASSERT_EQ(linhas.size(), 3 + 2 + 1);  // headers, the two NFs told, the end
    EXPECT_EQ(linhas[0].mid(83), "OCO" + QByteArray("OCO181226    ") + QByteArray(25, ' ') + "\r");
    EXPECT_EQ(linhas[1].mid(16, 1), "2");
    EXPECT_EQ(linhas[3].mid(44), "RECEBEDOR: ana" + QByteArray(70 - 14 + 6, ' ') + "\r");
    EXPECT_EQ(r.logConemb, QStringList{S("1-9001 OCOREN: NF 12A não é um número de até 8 dígitos; a ocorrência 01 "
                                         "não foi enviada.")});
}

// Record 354 holds eight characters of an NF number: an invoice with a nine-digit NF gets no
// DOCCOB, whichever variant writes it, and is told why; its CONEMB and OCOREN still follow.
TEST_F(FaturaProcedaTest, NineDigitNFRefusesTheDoccobWithItsReason)
{
    runScript("update dbo.nota_despacho_notafiscal set numero_notafiscal = '123456789' "
              "where numero_nd = 9001 and sequencia_notafiscal = 2;"
              "update dbo.nota_despacho_notafiscal set numero_notafiscal = '12345678' where numero_nd = 9002;");
    const QString sigla = valor(S("select sigla from dbo.grupoempresa where codigo = 1")).toString();
    for (const char* nome : {"", "REGISTROS"}) {
        SCOPED_TRACE(nome);
        if (*nome)
            variante(nome);
        hook.clear();
        const TResultadoFatura r = arquivo().Gera(1, "900", false, "OPERADOR");
        EXPECT_TRUE(r.doccob.isEmpty());
        EXPECT_EQ(QDir(r.pasta).entryList({S("COB*")}, QDir::Files), QStringList());
        EXPECT_FALSE(r.conemb.isEmpty());
        EXPECT_FALSE(r.ocoren.isEmpty());
        ASSERT_EQ(mensagens().size(), 3);
        EXPECT_EQ(mensagens()[0], S("Arquivo DOCCOB da fatura 900 não gerado: o número da NF no registro 354 tem no "
                                    "máximo 8 dígitos, e esta fatura tem a NF 123456789 da ND ") +
                                      sigla + S("-9001."));
    }
    EXPECT_THROW(valor(S("select count(*) from dbo.stored_doccob_fat('1', '900')")), korv::db::DbError);
}

TEST_F(FaturaProcedaTest, RegistrosConhecimentoAlwaysWritesTheTransportDocument)
{
    variante("REGISTROS_CONHECIMENTO");
    const TResultadoFatura r = arquivo().Gera(1, "900", false, "OPERADOR");
    const QByteArray texto = conteudo(r.doccob);
    EXPECT_TRUE(texto.contains("353MATRIZ         70001       "));
    EXPECT_FALSE(texto.contains("353MATRIZ         9001 "));
}

TEST_F(FaturaProcedaTest, DefaultVariantAndUnknownInvoice)
{
    const TResultadoFatura r = arquivo().Gera(1, "900", false, "OPERADOR");
    EXPECT_EQ(r.variante, VarianteFatura::Padrao);
    EXPECT_FALSE(r.ofereceEnvio);
    EXPECT_TRUE(conteudo(r.doccob).startsWith("000KORVELTA"));
    EXPECT_TRUE(conteudo(r.doccob).contains("353MATRIZ         70001 "));

    hook.clear();
    const TResultadoFatura nenhuma = arquivo().Gera(1, "901", false, "OPERADOR");
    EXPECT_TRUE(nenhuma.doccob.isEmpty());
    EXPECT_TRUE(QDir(nenhuma.pasta).entryList(QDir::Files).isEmpty());  // no empty DOCCOB left behind
    EXPECT_EQ(mensagens(), QStringList{S("Não foi possível gerar arquivo DOCCOB!")});

    hook.clear();
    EXPECT_TRUE(arquivo().Gera(1, "9O0", false, "OPERADOR").pasta.isEmpty());
    EXPECT_EQ(mensagens(), QStringList{S("Número da Fatura inválido.")});
}

TEST_F(FaturaProcedaTest, NamesPerVariantAtAFixedClock)
{
    struct Caso {
        VarianteFatura variante;
        const char* doccob;
        const char* conemb;
        const char* ocoren;
    };
    const Caso casos[] = {
        {VarianteFatura::Padrao, "COB181226.TXT", "CON181226.TXT", "OCO181226.TXT"},
        {VarianteFatura::Sicpa, "FAT9001812.TXT", "CON9001812.TXT", "OCO181226.TXT"},
        {VarianteFatura::Epson, "CONAT0042.TXT", "CONAE1812.TXT", "OCO181226.TXT"},
        {VarianteFatura::Carimbo, "DOCCOB18122026102030.TXT", "CONEMB18122026102030.TXT", "OCO181226.TXT"},
        {VarianteFatura::Fantasia, "DOCCOB_LOJA_900.TXT", "CONEMB_LOJA_900.TXT", "OCOREN_LOJA_900.TXT"},
        {VarianteFatura::Adidas, "COBKORVELTA18122026102030.TXT", "CONKORVELTA18122026102030.TXT",
         "OCOKORVELTA18122026102030.TXT"},
        {VarianteFatura::Registros, "COB181226.TXT", "CON181226.TXT", "OCO181226.TXT"},
    };
    for (const Caso& caso : casos) {
        const TNomesFatura nomes = NomesArquivosFatura(caso.variante, "900", kAgora, "0042", "LOJA");
        EXPECT_EQ(nomes.doccob, caso.doccob);
        EXPECT_EQ(nomes.conemb, caso.conemb);
        EXPECT_EQ(nomes.ocoren, caso.ocoren);
    }
    EXPECT_EQ(NomeArquivoDoccob(VarianteFatura::Adidas, "900", kAgora), "COBKORVELTA90018122026102030");
    EXPECT_EQ(NomeArquivoOtmFfm("CO", kAgora, 7), "CO202612181020007.TXT");
    EXPECT_EQ(NomeArquivoOtmFfm("OC", kAgora, 0), "OC202612181020001.TXT");
    EXPECT_EQ(NomeArquivoOtmFfm("CO", kAgora, 12345), "CO202612181020123.TXT");
}

// The FANTASIA trade name is the one the customer gives the partner of the invoice: the company
// group's own tax number, or the configured partner when every live item is of group 2.
TEST_F(FaturaProcedaTest, FantasiaTradeNameOfTheInvoicesPartner)
{
    variante("FANTASIA");
    runScript(S("update dbo.edi_parametro set valor = '60123456000170' where chave = 'PROCEDA_FAT_CNPJ_FANTASIA';"
                "update dbo.edi_parametro set valor = '33987654000100' where chave = 'PROCEDA_FAT_PARCEIRO_GRUPO2';"
                "insert into dbo.cliente (codigo_cnpj_cpf, nome) values ('01234567000101', 'KORVELTA SAO PAULO') "
                "  on conflict do nothing;"
                "insert into dbo.cliente (codigo_cnpj_cpf, nome) values ('33987654000100', 'PARCEIRO') "
                "  on conflict do nothing;"
                "delete from dbo.cliente_fornecedor_parceiro where cod_cnpj_cpf_fornecedor = '60123456000170';"
                "insert into dbo.cliente_fornecedor_parceiro (cod_cnpj_cpf_fornecedor, fantasia, cod_cnpj_cpf_parceiro) "
                "values ('60123456000170', 'LOJA SÃO PAULO', '01234567000101'),"
                "       ('60123456000170', 'CD/MINAS', '33987654000100');"
                "insert into dbo.faturaitem (cod_grupoempresa_fat, num_fat, cod_grupoempresa, num_nd, status) "
                "values (1, 900, 2, 555, 'C');"));
    struct Caso {
        const char* itens;  // the groups the invoice's live items get
        const char* fantasia;
    };
    const Caso casos[] = {
        {"update dbo.faturaitem set cod_grupoempresa = 1 where status is null", "LOJA SAO PAULO"},
        {"update dbo.faturaitem set cod_grupoempresa = 2 where status is null", "CDMINAS"},
        {"update dbo.faturaitem set cod_grupoempresa = case num_nd when 9001 then 1 else 2 end where status is null",
         "LOJA SAO PAULO"},
    };
    for (const Caso& caso : casos) {
        runScript(caso.itens);
        EXPECT_EQ(FantasiaFaturaProceda(main(), 1, 900), S(caso.fantasia)) << caso.itens;
    }

    // A pair the register does not name takes the customer's own name.
    runScript("delete from dbo.cliente_fornecedor_parceiro where cod_cnpj_cpf_fornecedor = '60123456000170'");
    EXPECT_EQ(FantasiaFaturaProceda(main(), 1, 900), "TRANSPORTESELOGISTICAINTEGRADADOSUL");

    runScript("update dbo.faturaitem set cod_grupoempresa = 1 where status is null;"
              "insert into dbo.cliente_fornecedor_parceiro (cod_cnpj_cpf_fornecedor, fantasia, cod_cnpj_cpf_parceiro) "
              "values ('60123456000170', 'LOJA', '01234567000101')");
    const TResultadoFatura r = arquivo().Gera(1, "900", false, "OPERADOR");
    EXPECT_EQ(QFileInfo(r.doccob).fileName(), "DOCCOB_LOJA_900.TXT");
}

// The invoice's files need the forwarder's name and tax id in their headers: a blank setting is
// refused before any file is written; with them set every file written is told, the DOCCOB too.
TEST_F(FaturaProcedaTest, BlankForwarderSettingsAreRefusedAndEveryFileIsTold)
{
    for (const char* chave : {"EDI_RAZAO_SOCIAL", "EDI_CNPJ", "PROCEDA_FAT_NOME_CURTO", "PROCEDA_FAT_RAZAO_SOCIAL"}) {
        SCOPED_TRACE(chave);
        hook.clear();
        adminExecute("update dbo.edi_parametro set valor = '' where chave = :c", {S(chave)});
        const TResultadoFatura r = arquivo().Gera(1, "900", false, "OPERADOR");
        ASSERT_EQ(mensagens().size(), 1);
        EXPECT_TRUE(mensagens()[0].contains(S("(") + S(chave) + S(")"))) << mensagens()[0].toStdString();
        EXPECT_TRUE(r.doccob.isEmpty() && r.conemb.isEmpty() && r.ocoren.isEmpty());
        adminExecute("update dbo.edi_parametro set valor = 'X' where chave = :c", {S(chave)});
    }
    hook.clear();
    const TResultadoFatura r = arquivo().Gera(1, "900", false, "OPERADOR");
    EXPECT_EQ(mensagens(), (QStringList{S("Arquivo \"") + QDir::toNativeSeparators(r.doccob) + S("\" gerado com sucesso!"),
                                        S("Arquivo \"") + QDir::toNativeSeparators(r.conemb) + S("\" gerado com sucesso!"),
                                        S("Arquivo \"") + QDir::toNativeSeparators(r.ocoren) + S("\" gerado com sucesso!")}));
}

// A note of three weight decimals and one of more volumes than its field holds: the invoice's
// CONEMB is written with the first (rounded), the second is in the log; OCOREN and DOCCOB follow.
TEST_F(FaturaProcedaTest, ConembRoundsWeightsAndLogsWhatItCannotWrite)
{
    runScript("update dbo.nota_despacho set quant_tot_pesotaxado = 1.005 where numero_nd = 9001;"
              "update dbo.nota_despacho set quant_tot_volume = 100000 where numero_nd = 9002;");
    const TResultadoFatura r = arquivo().Gera(1, "900", false, "OPERADOR");
    EXPECT_FALSE(r.doccob.isEmpty());
    EXPECT_FALSE(r.ocoren.isEmpty());
    const QByteArray conemb = conteudo(r.conemb);
    EXPECT_EQ(conemb.count("\r\n322"), 1);
    EXPECT_EQ(conemb.mid(conemb.indexOf("\r\n322") + 2 + 39, 7), "0000101");
    EXPECT_EQ(r.logConemb, QStringList{S("1-9002 Volumes 100000 não cabem em 5 dígitos.")});
}

TEST_F(FaturaProcedaTest, OtmFfmNamesTakeTheSequenceOfThisRun)
{
    runScript("insert into dbo.proceda_historico (cod_cnpj_cpf, tp_proceda, seq) values ('60123456000170', 'CONEMB', 6)");
    const TResultadoFatura r = arquivo().Gera(1, "900", true, "OPERADOR");
    EXPECT_EQ(QFileInfo(r.doccob).fileName(), "COB181226.TXT");
    EXPECT_TRUE(conteudo(r.doccob).contains("353MATRIZ         9002 "));  // the note's number
    EXPECT_EQ(QFileInfo(r.conemb).fileName(), "CO202612181020007.TXT");
    EXPECT_EQ(QFileInfo(r.conemb).dir().dirName(), "CONEMB");
    EXPECT_EQ(QFileInfo(r.ocoren).fileName(), "OC202612181020001.TXT");
    EXPECT_TRUE(mensagens().contains(S("Arquivo COB181226.TXT gerado com sucesso!")));
}

class FaturaFtpTest : public FaturaProcedaTest {
protected:
    void SetUp() override
    {
        FaturaProcedaTest::SetUp();
        ASSERT_TRUE(QDir(raiz.path()).mkpath("CLIENTE/saida"));
        ASSERT_TRUE(QDir(raiz.path()).mkpath("adidas"));
    }
    std::function<QString(const QString&, const QStringList&)> envio(const char* senha = "segredo")
    {
        korv::net::ConfigFtp config{.servidor = "127.0.0.1", .porta = servidor.porta(), .usuario = "korv",
                                    .senha = QString::fromLatin1(senha)};
        return [config](const QString& arquivo, const QStringList& pastas) {
            return korv::net::EnviaArquivoFtp(config, pastas, arquivo).erro;
        };
    }
    QTemporaryDir raiz;
    ftptest::ServidorFtpTeste servidor{raiz.path(), "korv", "segredo"};
};

TEST_F(FaturaFtpTest, UploadsIntoTheClientsFolderOrAdidas)
{
    runScript("update dbo.cliente set dir_ftp_doccob = 'CLIENTE' where codigo_cnpj_cpf = '60123456000170'");
    TArquivoFaturaProceda a = arquivo();
    a.PerguntaEnvio = [] { return true; };
    a.Envia = envio();
    const TResultadoFatura r = a.Gera(1, "900", false, "OPERADOR");
    EXPECT_EQ(r.enviados, (QStringList{"COB181226.TXT", "CON181226.TXT", "OCO181226.TXT"}));
    EXPECT_EQ(conteudo(raiz.filePath("CLIENTE/saida/COB181226.TXT")), conteudo(r.doccob));
    EXPECT_EQ(conteudo(raiz.filePath("CLIENTE/saida/OCO181226.TXT")), conteudo(r.ocoren));

    runScript("update dbo.cliente set dir_ftp_doccob = null where codigo_cnpj_cpf = '60123456000170'");
    variante("ADIDAS");
    TArquivoFaturaProceda adidas = arquivo();
    adidas.PerguntaEnvio = [] { return true; };
    adidas.Envia = envio();
    const TResultadoFatura ra = adidas.Gera(1, "900", false, "OPERADOR");
    EXPECT_TRUE(ra.ofereceEnvio);
    EXPECT_EQ(conteudo(raiz.filePath("adidas/COBKORVELTA18122026102030.TXT")), conteudo(ra.doccob));
}

TEST_F(FaturaFtpTest, FailedUploadIsToldAndTheFileKept)
{
    runScript("update dbo.cliente set dir_ftp_doccob = 'OUTRO' where codigo_cnpj_cpf = '60123456000170'");
    TArquivoFaturaProceda a = arquivo();
    a.PerguntaEnvio = [] { return true; };
    a.Envia = envio("errada");
    const TResultadoFatura r = a.Gera(1, "900", false, "OPERADOR");
    EXPECT_TRUE(r.enviados.isEmpty());
    EXPECT_TRUE(QFile::exists(r.doccob));
    const QStringList avisos = mensagens().filter(S("Não foi possível enviar o arquivo COB181226.TXT"));
    ASSERT_EQ(avisos.size(), 1);
    EXPECT_FALSE(avisos.front().contains("errada"));  // the password is never shown
    EXPECT_GE(servidor.recusas(), 1);
}

TEST_F(FaturaFtpTest, ClerkGeneratesAndSendsFromTheScreen)
{
    runScript("update dbo.cliente set dir_ftp_doccob = 'CLIENTE' where codigo_cnpj_cpf = '60123456000170'");
    QFile ini(QDir(m_config.path()).filePath("Korvelta.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(QStringLiteral("[FTP_FATURA]\nSERVIDOR=127.0.0.1\nPORTA=%1\nUSUARIO=korv\n").arg(servidor.porta()).toLatin1());
    ini.close();
    qputenv("KORVELTA_FTP_FATURA_SENHA", "segredo");

    auto* tela = new TfrmGeraFatScopus;
    tela->show();
    EXPECT_EQ(tela->edtGrupo->text(), "1");
    user::typeText(tela->Edit1, "900");
    hook.answerMessageContaining("Deseja enviar", QMessageBox::Yes);
    QPointer<TfrmGeraFatScopus> aberta(tela);
    user::click(tela->btnGerar);
    user::processEvents();
    qunsetenv("KORVELTA_FTP_FATURA_SENHA");
    EXPECT_TRUE(mensagens().contains(S("Deseja enviar o(s) arquivo(s) para o Cliente?")));
    const QString pasta = QDir(CaminhoPastaSistema("PROCEDAFAT")).filePath("900");
    const QStringList locais = QDir(pasta).entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(locais.size(), 3);
    for (const QString& nome : locais)
        EXPECT_EQ(conteudo(raiz.filePath("CLIENTE/saida/" + nome)), conteudo(pasta + "/" + nome)) << nome.toStdString();
    EXPECT_FALSE(aberta);  // the screen closed itself after the run
}

}  // namespace
