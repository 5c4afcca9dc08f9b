// The OCOREN files of a shipper: the records written field by field (incident, delivery, NF
// numbers, texts cut to their field, a missing receiver), the standard file of dbo.stored_oen for a
// period by tax id or root and narrowed by the screen's lists, the Scopus file, and the clerk on
// EDI > Exportação > Operacional > OCOREN.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QButtonGroup>
#include <QTemporaryDir>
#include <libpq-fe.h>

#include "edi/UOcorenExportacao.h"
#include "edi/UOcorenScopus.h"
#include "edi/telas/UTXTOEN.h"
#include "edi/telas/URegistroFormsEDI.h"
#include "platform/db/Value.h"
#include "platform/office/Codificacao.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"

namespace user = korv::ui::user;

namespace {

QString S(const char* texto)
{
    return QString::fromUtf8(texto);
}

QString T(const QString& texto, int largura)
{
    return texto.leftJustified(largura, QLatin1Char(' '), true);
}

TEST(OcorenRegistros, NumeroDaNotaFiscal)
{
    struct Caso {
        const char* nf;
        std::optional<QString> esperado;
    } casos[] = {{"123/1", QStringLiteral("00000123")}, {"ABC/1", QStringLiteral("00000000")}, {"ABC", std::nullopt},
                 {"12345678", QStringLiteral("12345678")}, {"123456789", std::nullopt}, {" 0042 ", QStringLiteral("00000042")}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nf);
        EXPECT_EQ(NumeroNFOcoren(S(c.nf)), c.esperado);
    }
}

// Each record is exactly its width; an incident writes the register's code and the latest
// remark (or the occurrence's text when the remark is blank) cut to 70; a delivery writes the
// customer's code, the delivery moment and the receiver.
TEST(OcorenRegistros, RegistrosCampoACampo)
{
    const QDateTime agora(QDate(2026, 12, 16), QTime(9, 5));
    EXPECT_EQ(Registro000Ocoren("KORVELTA CARGAS", "SCOPUS", agora, "KORVOCO161226.TXT"),
              "000" + T("KORVELTA CARGAS", 35) + T("SCOPUS", 35) + "1612260905OCO" + T("KORVOCO161226", 13) + T("", 25));
    EXPECT_EQ(Registro340Ocoren(agora, "KORVOCO161226.TXT"), "340OCORR161209052" + T("", 103));
    EXPECT_EQ(Registro341Ocoren("01234567000101", "KORVELTA CARGAS"),
              "341" + S("01234567000101") + T("KORVELTA CARGAS", 40) + T("", 63));

    TOcorrenciaScopus incidente{.cnpj = "60123456000170", .numeroNF = "123/1", .codOen = "60",
                                .momento = QDateTime(QDate(2026, 12, 10), QTime(14, 30)), .texto = "AVARIA   ",
                                .numeroSeq = 7};
    const QString setentaEUm = QString(70, QLatin1Char('A')) + QLatin1Char('B');
    struct Caso {
        const char* nome;
        TOcorrenciaScopus ocorrencia;
        TComplementoScopus complemento;
        QString texto;
        QString codigo;
        QString momento;
    };
    TOcorrenciaScopus entrega = incidente;
    entrega.codOen = "16";
    entrega.dpDhl = 1;
    entrega.entrega = QDateTime(QDate(2026, 12, 11), QTime(8, 15));
    entrega.recebedor = "JOSE SILVA  ";
    const Caso casos[] = {
        {"remark", incidente, {"60", QStringLiteral("CAIXA AMASSADA   "), false, {}, {}}, "CAIXA AMASSADA", "60", "101220261430"},
        {"blank remark", incidente, {"60", QStringLiteral("   "), false, {}, {}}, "AVARIA", "60", "101220261430"},
        {"71 characters", incidente, {"60", setentaEUm, false, {}, {}}, QString(70, QLatin1Char('A')), "60", "101220261430"},
        {"no receiver", entrega, {}, "RECEBEDOR: JOSE SILVA  ", "01", "111220260815"},
        {"receiver without RG", entrega, {{}, {}, true, {}, QStringLiteral("12345")}, "RECEBEDOR: JOSE SILVA R.G.: R.G. 345",
         "01", "111220260815"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const auto linha = Registro342Scopus(c.ocorrencia, c.complemento);
        ASSERT_TRUE(linha);
        EXPECT_EQ(*linha, "342" + S("60123456000170") + "   " + "00000123" + c.codigo + c.momento + "00" + T(c.texto, 70) +
                              T("", 6));
        EXPECT_EQ(linha->size(), 120);
    }
    incidente.numeroNF = "ABC";
    EXPECT_FALSE(Registro342Scopus(incidente, {}));
}

const QDateTime kAgora(QDate(2026, 12, 18), QTime(10, 20, 30));

// Shipper 60123456000170 (root 60123456, the configured Scopus root) and its branch
// 60123456000250: note 9901 (NF 1001, service 1) delivered on 10/12, note 9902 of the branch (NF
// "ABC") delivered on 11/12 after an incident, note 9903 (NF 1003) delivered in November.
const char* const kFixtura = R"sql(
delete from dbo.oen_historico; delete from dbo.oen_seq; delete from dbo.historico_carga;
delete from dbo.romaneio where tp_rol = 'O';
delete from dbo.nota_despacho where numero_nd between 9901 and 9903;
update dbo.edi_parametro set valor = 'KORVELTA CARGAS' where chave = 'EDI_RAZAO_SOCIAL';
update dbo.edi_parametro set valor = '01234567000101' where chave = 'EDI_CNPJ';
update dbo.edi_parametro set valor = '60123456' where chave = 'OCOREN_RAIZ_SCOPUS';
insert into dbo.cliente (codigo_cnpj_cpf, nome) values ('60123456000250', 'FILIAL') on conflict do nothing;
insert into dbo.codocorrencia (codigo, texto, tp_providencia, inativo, dp_dhl) values ('60', 'AVARIA', 'N', 0, 7),
  ('16', 'ENTREGA REALIZADA', 'N', 0, 1)
  on conflict (codigo) do update set texto = excluded.texto, dp_dhl = excluded.dp_dhl, inativo = 0;
insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, status, data_emissao, rem_cod_cnpj_cpf, rem_nome,
  ext_data_entrega_realizada, ext_recebedor, ext_id_servico) values
  (1, 9901, 'E', '2026-12-01', '60123456000170', 'MATRIZ', '2026-12-10 09:30', 'ANA', 1),
  (1, 9902, 'E', '2026-12-01', '60123456000250', 'FILIAL', '2026-12-11 16:00', 'LIA', 2),
  (1, 9903, 'E', '2026-11-01', '60123456000170', 'MATRIZ', '2026-11-20 10:00', 'RUI', 1);
insert into dbo.nota_despacho_notafiscal (cod_grupoempresa, numero_nd, sequencia_notafiscal, numero_notafiscal) values
  (1, 9901, 1, '1001'), (1, 9902, 1, 'ABC'), (1, 9903, 1, '1003');
insert into dbo.romaneio (cod_grp_emp_origem, numero_seq, tp_rol, emissao) values
  (1, 99001, 'O', '2026-12-10 09:40'), (1, 99002, 'O', '2026-12-11 15:00');
insert into dbo.romaneioitem (cod_grp_emp_origem, numero_seq, num_item, num_doc, tipo_doc, cod_grupoempresa_doc, codigo_ocorr) values
  (1, 99001, 1, '9901', 'E', 1, '16'), (1, 99002, 1, '9902', 'E', 1, '60');
insert into dbo.historico_ocorrencia (cod_grupoempresa, numero_seq, seq, dt_hora, texto) values
  (1, 99002, 1, '2026-12-11 15:10', 'CAIXA AMASSADA NA DESCARGA');
)sql";

class OcorenTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsEDI();
        runScript(S(kFixtura));
    }
    QStringList stored(const QString& cnpj, int raiz)
    {
        const auto r = main().run(
            QStringLiteral("select linha from dbo.stored_oen(1, :c, '2026-12-01', '2026-12-31 23:59:59', 'OPERADOR', :r, "
                           "'ddmmyy', null, null)"),
            {cnpj, raiz});
        QStringList linhas;
        for (int i = 0; i < PQntuples(r.get()); ++i)
            linhas << QString::fromUtf8(PQgetvalue(r.get(), i, 0));
        return linhas;
    }
    QString arquivo(const QString& caminho)
    {
        QFile f(caminho);
        return f.open(QIODevice::ReadOnly) ? korv::office::DeWindows1252(f.readAll()) : QString();
    }
    QTemporaryDir m_pasta;
};

// The standard file for a period: by the full tax id only that shipper's events in the period;
// by the root its branch's too (the NF that is no number goes to the log); the service list
// narrows it; every run with lines is numbered in the client's history.
TEST_F(OcorenTest, StoredOenPorPeriodoRaizELista)
{
    const QStringList proprio = stored("60123456000170", 0);
    ASSERT_EQ(proprio.size(), 4);
    EXPECT_EQ(proprio.at(3), "342" + S("60123456000170") + "   00001001" + "01" + "101220260930" + "00" +
                                 T("RECEBEDOR: ANA", 70) + T("", 6));
    for (const QString& linha : proprio.mid(1))
        EXPECT_EQ(linha.size(), 120);

    EXPECT_EQ(stored("60123456000170", 1).size(), 4) << "the branch's NF ABC is no number: logged, not written";
    EXPECT_TRUE(korv::db::valueToString(valor("select string_agg(comentarios, ';') from pg_temp.lob_conemb")).contains("NF ABC"));
    main().execute("create temp table auxservico (id_servico integer)");
    main().execute("insert into pg_temp.auxservico values (2)");
    EXPECT_EQ(stored("60123456000170", 0).size(), 0);
    main().execute("drop table pg_temp.auxservico");
    EXPECT_EQ(valor("select string_agg(seq::text, ',' order by seq) from dbo.oen_historico").toString(), "1,2");
}

// The Scopus file: the header records, the delivery with the customer's code and the receiver,
// the branch's incident skipped for its NF and logged; the day's file replaced by a second run.
TEST_F(OcorenTest, ArquivoScopus)
{
    runScript("update dbo.nota_despacho_notafiscal set numero_notafiscal = '2002/1' where numero_nd = 9902");
    const TResultadoScopus r = GeraOcorenScopus(main(), "60123456*******", "OPERADOR", "20261201 00:00:00",
                                                "20261231 23:59:59", m_pasta.path(), kAgora);
    ASSERT_EQ(QFileInfo(r.caminho).fileName(), "KORVOCO181226.TXT");
    const QStringList linhas = arquivo(r.caminho).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(linhas.size(), 5);
    EXPECT_TRUE(linhas.at(0).startsWith("000" + T("KORVELTA CARGAS", 35) + T("SCOPUS", 35) + "1812261020OCO"));
    EXPECT_EQ(linhas.at(3), "342" + S("60123456000170") + "   00001001" + "01" + "101220260930" + "00" +
                                T("RECEBEDOR: ANA  ", 70) + T("", 6));
    EXPECT_EQ(linhas.at(4), "342" + S("60123456000250") + "   00002002" + "60" + "111220261500" + "00" +
                                T("CAIXA AMASSADA NA DESCARGA", 70) + T("", 6));
    EXPECT_EQ(valor("select seq from dbo.oen_seq").toInt(), 1);

    runScript("update dbo.nota_despacho_notafiscal set numero_notafiscal = 'ABC' where numero_nd = 9902");
    const TResultadoScopus segundo = GeraOcorenScopus(main(), "60123456*******", "OPERADOR", "20261201 00:00:00",
                                                      "20261231 23:59:59", m_pasta.path(), kAgora);
    EXPECT_EQ(segundo.caminho, r.caminho);
    EXPECT_EQ(segundo.log, QStringList{S("A nd 9902 contém a nf : ABC que não é um número válido. Corrigir o número da nf.")});
    EXPECT_EQ(arquivo(r.caminho).count("\r\n"), 4);
}

// The receiver's identification and RG taken when the delivery is recorded reach the Scopus
// delivery text; the AWB's direct delivery, which takes neither, leaves its dashes.
TEST_F(OcorenTest, ScopusComIdentidadeDaEntrega)
{
    const struct {
        const char* identificacao;
        const char* rg;
        const char* texto;
    } casos[] = {{"12345", "998877", "RECEBEDOR: ANA R.G.: 998877 345"}, {"-", "-", "RECEBEDOR: ANA R.G.: - 00-"}};
    runScript("update dbo.romaneio set status = 'E' where numero_seq = 99001");  // the delivery's record is closed
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        main().run(QStringLiteral("select ret_msg from dbo.stored_atualiza_nota_despacho_data_entrega(1, 9901, "
                                  "'2026-12-10 09:30', 'ANA', :i, :r, 'N', null, null, 'N', 'E')"),
                   {QString::fromUtf8(c.identificacao), QString::fromUtf8(c.rg)});
        const TResultadoScopus r = GeraOcorenScopus(main(), "60123456*******", "OPERADOR", "20261201 00:00:00",
                                                    "20261231 23:59:59", m_pasta.path(), kAgora);
        const QStringList linhas = arquivo(r.caminho).split("\r\n", Qt::SkipEmptyParts);
        ASSERT_GE(linhas.size(), 4);
        EXPECT_EQ(linhas.at(3), "342" + S("60123456000170") + "   00001001" + "01" + "101220260930" + "00" +
                                    T(c.texto, 70) + T("", 6));
    }
}

// The clerk on the screen: Toyota becomes Proceda; an ND list with Proceda, an empty shipper and a
// reversed period are refused before anything runs; "Proceda" for the shipper writes its file and
// gives the controls back.
TEST_F(OcorenTest, ClerkGeraProceda)
{
    qputenv("KORVELTA_PASTA_SISTEMA", m_pasta.path().toUtf8());
    TFTXTOEN tela;
    tela.show();
    hook.answerNextMessage(QMessageBox::No);
    tela.EscolhePadrao(PadraoOcoren::Dupont);
    EXPECT_EQ(hook.messages().last(), S("Micro não conectado a internet"));
    EXPECT_EQ(tela.PadraoEscolhido(), PadraoOcoren::Proceda) << "No to Dupont leaves the standard file";
    tela.EscolhePadrao(PadraoOcoren::Toyota);
    EXPECT_EQ(tela.Edt_Nome->text(), "TOYOTA DO BRASIL LTDA");

    tela.EdtCNPJ->clear();
    user::click(tela.Btn_Enviar);
    EXPECT_EQ(hook.messages().last(), S("Informe o Expedidor a exportar"));
    EXPECT_TRUE(tela.m_padroes->button(int(PadraoOcoren::Proceda))->isChecked());

    tela.EdtCNPJ->setText("60123456000170");
    tela.EdtPeriodo->setValue("3112202601122026");
    user::click(tela.Btn_Enviar);
    EXPECT_EQ(hook.messages().last(), S("Período esta com divergência "));

    tela.Edt_Grupo->setText("1");
    tela.Edt_ND->setText("9901");
    user::click(tela.AdicionarND);
    user::click(tela.AdicionarND);
    EXPECT_EQ(tela.LstND->count(), 1);
    user::click(tela.Btn_Enviar);
    EXPECT_EQ(hook.messages().last(), S("Recurso disponível apenas para o padrão DHL!"));
    user::click(tela.btnLimparNDs);

    tela.EdtPeriodo->setValue("0112202631122026");
    tela.ckRadicalCNPJ->setChecked(false);
    user::click(tela.Btn_Enviar);
    const QString caminho = tela.UltimoResultado().caminho;
    ASSERT_FALSE(caminho.isEmpty()) << hook.messages().join("|").toStdString();
    EXPECT_TRUE(QFileInfo(caminho).fileName().startsWith("OCO"));
    EXPECT_TRUE(hook.messages().last().endsWith(S("\" gerado com sucesso!")));
    EXPECT_TRUE(arquivo(caminho).contains("00001001"));
    EXPECT_TRUE(tela.Btn_Enviar->isEnabled());
    EXPECT_TRUE(tela.RG_Padrao->isEnabled());
}

// "DHL" for listed notes ignores the period and writes the customer's codes; the batch number is
// drawn only with a file, so a run that finds nothing uses none.
TEST_F(OcorenTest, DhlDeNotasListadasSoConsomeLoteComArquivo)
{
    TFTXTOEN tela;
    tela.show();
    tela.EscolhePadrao(PadraoOcoren::DHL);
    tela.EdtCNPJ->setText("60123456000170");
    tela.EdtPeriodo->setValue(QString());
    tela.Edt_Grupo->setText("1");
    tela.Edt_ND->setText("9999");
    user::click(tela.AdicionarND);
    user::click(tela.Btn_Enviar);
    EXPECT_EQ(hook.messages().last(), S("Nenhum registro encontrado!"));
    EXPECT_EQ(valor("select count(*) from dbo.oen_seq").toInt(), 0);
    EXPECT_TRUE(tela.Btn_Enviar->isEnabled());

    user::click(tela.btnLimparNDs);
    tela.Edt_ND->setText("9901");
    user::click(tela.AdicionarND);
    user::click(tela.Btn_Enviar);
    const QString caminho = tela.UltimoResultado().caminho;
    ASSERT_FALSE(caminho.isEmpty()) << hook.messages().join("|").toStdString();
    EXPECT_TRUE(QFileInfo(caminho).fileName().endsWith("001.TXT")) << caminho.toStdString();
    EXPECT_EQ(valor("select seq from dbo.oen_seq").toInt(), 1);
    EXPECT_TRUE(arquivo(caminho).contains("00001001" "01")) << "the delivery keeps its customer code";
}

// The configured client's standard file carries date and time to the second; when its FTP cannot
// take it the clerk is told so, the file staying written.
TEST_F(OcorenTest, FalhaDoFtpDoClienteEhDita)
{
    runScript("update dbo.edi_parametro set valor = '60123456000170' where chave = 'OCOREN_CNPJ_FTP'");
    TFTXTOEN tela;
    tela.show();
    tela.EdtCNPJ->setText("60123456000170");
    tela.EdtPeriodo->setValue("0112202631122026");
    tela.ckRadicalCNPJ->setChecked(false);
    hook.answerNextMessage(QMessageBox::Yes);
    user::click(tela.Btn_Enviar);
    const QString caminho = tela.UltimoResultado().caminho;
    EXPECT_TRUE(QFileInfo(caminho).fileName().contains(QRegularExpression("^OCOKORVELTA[0-9]{14}\\.TXT$")))
        << caminho.toStdString();
    EXPECT_TRUE(QFile::exists(caminho));
    EXPECT_TRUE(hook.messages().last().startsWith(S("O arquivo OCOREN foi gerado, mas não foi enviado ao FTP do cliente:")))
        << hook.messages().join("|").toStdString();
    EXPECT_FALSE(tela.UltimoResultado().enviadoFtp);
}

}  // namespace
