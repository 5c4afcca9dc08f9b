// The shared business lookups against the demo data of the template database: client contents
// and packagings, client and company groups, cubage standards, tariff percentages and siglas,
// bank outposts, city codes, services and the emergency mark of a dispatch note.
#include <gtest/gtest.h>

#include <QComboBox>

#include "FuncaoGlobal/UFuncoesNegocio.h"
#include "platform/db/DbError.h"
#include "platform/ui/DialogHost.h"
#include "tests/frame/FrameDatabase.h"

namespace {

// Calls the shared lookup functions directly and compares their answers with the template database
// plus a few rows added once for the suite. Most tests walk a table of cases in which each row
// isolates one rule, such as who takes precedence or what an unknown key gives. Results returned
// through a combo box or a string start out holding rubbish, so a function that fails to overwrite
// them is caught. The tax ids below are shared by the tests and picked for how they relate to each
// other, so changing one affects several tables.
const QString kAcme = QStringLiteral("11222333000181");
// Shares the eight-digit root 11222333 with kAcme; the four digits after it, 0001 here and 0002
// there swapped, number the branch.
const QString kAcmeFilialBH = QStringLiteral("11222333000262");
const QString kAcmeOutraFilial = QStringLiteral("11222333000343");  // not a client, same CNPJ root
const QString kBanco = QStringLiteral("60123456000170");
const QString kCampineira = QStringLiteral("33987654000100");
const QString kCampineiraFilial = QStringLiteral("33987654000280");
// Eleven digits make this a CPF, a person's tax id, which has no company root.
const QString kPessoa = QStringLiteral("12345678909");
// No client has this number; the lookups below answer it with 0, false or an empty text.
const QString kDesconhecido = QStringLiteral("44555666000181");

// Keeps the order of the combo box, so the comparisons check the sorting as well as the contents.
QStringList itens(const QComboBox& combo)
{
    QStringList lista;
    for (int i = 0; i < combo.count(); ++i)
        lista << combo.itemText(i);
    return lista;
}

class NegocioTest : public frametest::FrameDatabaseTest {
protected:
    // Runs once, after the base class has prepared the database. Client group 3 and company group
    // 9, which the case tables below refer to by number, come from here.
    static void SetUpTestSuite()
    {
        FrameDatabaseTest::SetUpTestSuite();
        // A client group that issues a series of its own without covering the CNPJ root, a
        // client in a city that no airport code serves, and a company group whose report is unset.
        runAsAdmin(QStringLiteral(
            "insert into dbo.grupoempresacliente (codigo, codigo_cnpj_cpf, ativa_radical, identificador, tp_aplicand) "
            "values (3, '33987654000100', false, 'ORDEM CAMPINEIRA', true);"
            "insert into dbo.cidade (descricao, sig_estado) values ('VILAREJO SEM AEROPORTO', 'PA');"
            "insert into dbo.cliente (codigo_cnpj_cpf, nome, cod_cidade) select '98765432100', "
            "'CLIENTE DO VILAREJO', codigo from dbo.cidade where descricao = 'VILAREJO SEM AEROPORTO';"
            "insert into dbo.grupoempresa (codigo, nome, sigla, imp_rol_matricial, exp_central, relatorio) "
            "values (9, 'Grupo Sem Cidade', 'GSC', 'N', 'N', 'REL');"));
    }

    // Services are looked up by description, so the tests do not depend on the ids the database
    // gave them.
    static int idServico(const char* descricao)
    {
        return korv::db::valueToInteger(ConsultaValor(
            QStringLiteral("select id_servico from servico where ds_servico = :ds"), {QString::fromUtf8(descricao)}));
    }
};

TEST_F(NegocioTest, ContentsComeFromTheClientsListOrTheSendersOrAllOfferedOnTheDocument)
{
    // The client's own list wins, then the sender's, and with neither the list is whatever the
    // document type offers. kAcme keeps a list and kBanco does not, so swapping them between
    // client and sender gives the same two contents by different routes.
    const struct {
        const char* caso;
        QString documento, cliente, remetente;
        QStringList conteudos;
    } casos[] = {
        {"the client's own list", DocumentoNotaDespacho, kAcme, kBanco, {"DOCUMENTOS", "ELETRONICOS"}},
        {"the sender's list when the client keeps none", DocumentoNotaDespacho, kBanco, kAcme,
         {"DOCUMENTOS", "ELETRONICOS"}},
        {"every active content offered on a dispatch note", DocumentoNotaDespacho, kBanco, QString(),
         {"BATERIAS DE LITIO", "DOCUMENTOS", "ELETRONICOS", "MEDICAMENTOS", "MOVEIS"}},
        {"an air waybill offers no furniture", DocumentoAwb, kDesconhecido, QString(),
         {"BATERIAS DE LITIO", "DOCUMENTOS", "ELETRONICOS", "MEDICAMENTOS"}},
        {"a pick-up offers no medicines", DocumentoColeta, kPessoa, QString(),
         {"BATERIAS DE LITIO", "DOCUMENTOS", "ELETRONICOS", "MOVEIS"}},
    };
    QComboBox combo;
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        // The combo box is reused, so this entry and the previous case's items must both be gone
        // after the call.
        combo.addItem(QStringLiteral("LIXO"));
        CarregaConteudoCliente(&combo, caso.documento, caso.cliente, caso.remetente);
        EXPECT_EQ(itens(combo), caso.conteudos);
    }
}

TEST_F(NegocioTest, PackagingsComeFromTheClientsContentTheContentOrAllOfferedOnTheDocument)
{
    const int eletronicos = BuscaIdConteudo(QStringLiteral("ELETRONICOS"));
    const int baterias = BuscaIdConteudo(QStringLiteral("BATERIAS DE LITIO"));
    const int documentos = BuscaIdConteudo(QStringLiteral("DOCUMENTOS"));
    // A content id of 0 means no content in the calls below, so a failed lookup would quietly test
    // another case.
    ASSERT_GT(eletronicos, 0);
    EXPECT_EQ(BuscaIdConteudo(QStringLiteral("INEXISTENTE")), 0);

    // The choice narrows in steps. Electronics go in CAIXA or PALETE, but kAcme links only CAIXA
    // to them, whether it stands as client or as sender. kAcme links nothing to documents, so the
    // content's own ENVELOPE is used. The document type filters the result too: batteries on a
    // pick-up leave nothing, and the list then stays empty instead of widening to every packaging.
    const struct {
        const char* caso;
        QString documento;
        int conteudo;
        QString cliente, remetente;
        QStringList embalagens;
    } casos[] = {
        {"the client links boxes only to electronics", DocumentoNotaDespacho, eletronicos, kAcme, QString(),
         {"CAIXA"}},
        {"the sender's links when the client keeps no list", DocumentoNotaDespacho, eletronicos, kBanco, kAcme,
         {"CAIXA"}},
        {"the content's packagings when the client links none to it", DocumentoNotaDespacho, documentos, kAcme,
         QString(), {"ENVELOPE"}},
        {"the content's packagings for a client without a list", DocumentoNotaDespacho, eletronicos, kBanco,
         QString(), {"CAIXA", "PALETE"}},
        {"only those offered on the document", DocumentoColeta, baterias, kBanco, QString(), {}},
        {"no content: every packaging of the document", DocumentoAwb, 0, kBanco, QString(),
         {"CAIXA", "ENVELOPE", "PALETE", "TAMBOR"}},
    };
    QComboBox combo;
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        // Matters most for the case that expects an empty list: the old entry must go even when
        // there is nothing to add.
        combo.addItem(QStringLiteral("LIXO"));
        CarregaEmbalagemCliente(&combo, caso.documento, caso.conteudo, caso.cliente, caso.remetente);
        EXPECT_EQ(itens(combo), caso.embalagens);
    }
}

TEST_F(NegocioTest, ClientGroupMatchesTheTaxIdOrItsRootOnlyWhenTheRowCoversTheRoot)
{
    // A group is found by the full number, or by the first eight digits when its row covers the
    // root. Group 2 does, so 11222333000343 matches without being a client; group 3 was added with
    // ativa_radical false, so only 33987654000100 itself matches. The CPF 11222333000 starts with
    // the same eight digits as kAcme and still must not match.
    const struct {
        const char* caso;
        QString cnpj;
        int grupo;
        const char* identificador;
    } casos[] = {
        {"the head office itself", kAcme, 2, "PEDIDO ACME"},
        {"a branch by the CNPJ root", kAcmeFilialBH, 2, "PEDIDO ACME"},
        {"an unregistered branch by the root", kAcmeOutraFilial, 2, "PEDIDO ACME"},
        {"the row itself without the root", kCampineira, 3, "ORDEM CAMPINEIRA"},
        {"a branch of a row that does not cover the root", kCampineiraFilial, 0, ""},
        {"a group that issues no series of its own", kBanco, 0, ""},
        {"a CPF sharing eight digits has no root", QStringLiteral("11222333000"), 0, ""},
        {"no tax id", QStringLiteral("  "), 0, ""},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        // When no group is found the text has to be emptied, not left as it was.
        QString identificador = QStringLiteral("ANTES");
        EXPECT_EQ(IdentificaGrupoCliente(caso.cnpj, identificador), caso.grupo);
        EXPECT_EQ(identificador, QString::fromUtf8(caso.identificador));
    }
}

TEST_F(NegocioTest, PrinterPortFollowsTheGroupsAlternatePrinterSwitch)
{
    // Both ports are global settings that the function chooses between.
    PortaImpressao = QStringLiteral("/dev/lp0");
    PortaImpressaoAlternativa = QStringLiteral("/dev/usb/lp1");
    // The comparison is evaluated for each row, so one statement switches group 3 on and every
    // other group off.
    runAsAdmin(QStringLiteral("update dbo.grupoempresa set impress_alt = (codigo = 3)"));
    QString porta;
    PortaImpressoraGrupo(1, porta);
    EXPECT_EQ(porta, QStringLiteral("/dev/lp0"));
    PortaImpressoraGrupo(3, porta);
    EXPECT_EQ(porta, QStringLiteral("/dev/usb/lp1"));
    // porta still holds the alternate port from the call before, so this shows that an unknown
    // group writes the normal port rather than leaving the argument alone.
    PortaImpressoraGrupo(77, porta);
    EXPECT_EQ(porta, QStringLiteral("/dev/lp0")) << "an unknown group uses the normal port";
}

TEST_F(NegocioTest, CityCodeIgnoresCaseBlanksAndAccentsButNotTheState)
{
    // The code is taken from a first lookup and not written out, so only agreement between
    // spellings is tested.
    const int saoPaulo = CodigoCidade(QStringLiteral("SÃO PAULO"), QStringLiteral("SP"));
    EXPECT_GT(saoPaulo, 0);
    EXPECT_EQ(CodigoCidade(QStringLiteral(" sao paulo "), QStringLiteral("sp")), saoPaulo);
    // The city exists, but not in this state; 0 stands for not found.
    EXPECT_EQ(CodigoCidade(QStringLiteral("SÃO PAULO"), QStringLiteral("RJ")), 0);
    EXPECT_EQ(CodigoCidade(QStringLiteral("ATLANTIDA"), QStringLiteral("SP")), 0);
}

TEST_F(NegocioTest, CubageStandardComesFromTheTariffModelOrTheKindsDefault)
{
    // With tariff group ACM and model 1 the factor is 200 for kind A and 250 for kind R. Any miss
    // falls back to the kind's default, 167 for A and 300 for R: an empty group, the unknown group
    // XYZ, or a model the group does not have, as 9 for ACM. The group is matched without regard
    // to letter case.
    const struct {
        const char* tipo;
        const char* grupo;
        int modelo;
        const char* fator;
    } casos[] = {
        {"R", "", 0, "300"},     {"R", "ACM", 0, "300"},    {"A", "", 1, "167"},
        {"A", "ACM", 1, "200"},  {"R", "ACM", 1, "250"},    {"A", "ACM", 9, "167"},
        {"R", "XYZ", 1, "300"},  {"E", "PAD", 1, "167"},    {"C", "PAD", 1, "167"},
        {"A", "acm", 1, "200"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(std::string(caso.tipo) + "/" + caso.grupo + "/" + std::to_string(caso.modelo));
        QString fator = QStringLiteral("LIXO");
        PadraoCubagem(QString::fromUtf8(caso.tipo), QString::fromUtf8(caso.grupo), caso.modelo, fator);
        EXPECT_EQ(fator, QString::fromUtf8(caso.fator));
    }
    EXPECT_EQ(CubagemPadraoTipo(QStringLiteral("R")), QStringLiteral("300"));
    // An empty kind gets the same 167 as kind A, so callers receive a factor even then.
    EXPECT_EQ(CubagemPadraoTipo(QString()), QStringLiteral("167"));
}

TEST_F(NegocioTest, ClientPercentageOfATariffKindWhenPricedByThatGroup)
{
    // The percentage counts only when the group asked about is the one that prices the client for
    // that kind; otherwise the answer is 0, the same as for a client with no percentage or an
    // unknown one.
    const struct {
        QString cnpj;
        const char* tipo;
        const char* grupo;
        int percentual;
    } casos[] = {
        {kAcme, "A", "ACM", 11},       // 10.5 rounded
        {kAcme, "A", "acm", 11},       // groups compared without letter case
        {kAcme, "A", "PAD", 0},        // priced by another group
        {kAcme, "R", "ACM", 5},        {kAcme, "G", "ACM", 3},
        {kAcme, "C", "PAD", 0},        // no percentage
        {kCampineira, "R", "PAD", 12}, {kDesconhecido, "A", "PAD", 0},
    };
    // The function also accepts a dataset of the caller's. One is kept for the whole loop, so each
    // call has to cope with what the previous one left in it, and the answer must equal the one
    // given without it.
    korv::db::Dataset queryDoChamador(&main(), QString());
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.cnpj.toStdString() + " " + caso.tipo + " " + caso.grupo);
        EXPECT_EQ(PercentualCliente(caso.cnpj, QString::fromUtf8(caso.tipo), QString::fromUtf8(caso.grupo)),
                  caso.percentual);
        EXPECT_EQ(PercentualCliente(caso.cnpj, QString::fromUtf8(caso.tipo), QString::fromUtf8(caso.grupo),
                                    &queryDoChamador),
                  caso.percentual);
    }
}

TEST_F(NegocioTest, ClientPercentageOfAnUnknownKindShowsTheErrorAndStopsTheAction)
{
    // Must exist before the call, so that the error box is recorded instead of waiting for someone
    // to close it.
    korv::ui::ScopedDialogHook hook;
    // The message comes first and the Abort after it, so the caller's action stops with the user
    // already informed.
    EXPECT_THROW(PercentualCliente(kAcme, QStringLiteral("X"), QStringLiteral("ACM")), korv::db::Abort);
    // An assertion, since the lines below index the first dialog.
    ASSERT_EQ(hook.shown().size(), 1u);
    EXPECT_EQ(hook.shown()[0].text, QStringLiteral("Não foi possível definir o tipo de tarifa"));
    EXPECT_EQ(hook.shown()[0].title, QStringLiteral("Erro"));
    EXPECT_EQ(hook.shown()[0].icon, QMessageBox::Critical);
}

TEST_F(NegocioTest, BankOutpostsAreAskedOfThePayerOrOfTheClientItself)
{
    // Two things are needed: the payer has outposts switched on, and the client has outposts of
    // its own. That is why kAcme billed to kBanco gives false, although kBanco alone gives true.
    // Whether they are named on each NF follows the payer: kBanco answers false for itself but
    // true when kCampineira pays. A payer of blanks counts as none, and the client then pays for
    // itself.
    const struct {
        const char* caso;
        QString cliente, pagador;
        bool temPab, porNota;
    } casos[] = {
        {"a blank payer is the client itself", kBanco, QString(), true, false},
        {"a payer without outposts switched on", kBanco, kAcme, false, false},
        {"a payer with outposts, a client without any", kAcme, kBanco, false, false},
        {"outposts named on each NF", kCampineira, QStringLiteral(" "), true, true},
        {"the payer's NF switch counts, not the client's", kBanco, kCampineira, true, true},
        {"an unknown payer", kBanco, kDesconhecido, false, false},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        EXPECT_EQ(ClienteTemPab(caso.cliente, caso.pagador), caso.temPab);
        EXPECT_EQ(PabPorNotaFiscal(caso.cliente, caso.pagador), caso.porNota);
    }
}

TEST_F(NegocioTest, ResponsibleCompanyGroupOfAClientsCityOrOfAnAirportCode)
{
    // The answer is the company group's code, reached through the client's city, and 0 when the
    // chain breaks at any point.
    EXPECT_EQ(GrupoEmpresaResponsavel(kAcme, QString()), 1);
    EXPECT_EQ(GrupoEmpresaResponsavel(kAcmeFilialBH, QString()), 2);
    EXPECT_EQ(GrupoEmpresaResponsavel(kPessoa, QStringLiteral("BSB")), 3) << "the client decides when given";
    EXPECT_EQ(GrupoEmpresaResponsavel(QStringLiteral("98765432100"), QString()), 0)
        << "the client's city has no airport code";
    EXPECT_EQ(GrupoEmpresaResponsavel(kDesconhecido, QString()), 0);
    // With no client the airport code decides, and it is accepted in lower case.
    EXPECT_EQ(GrupoEmpresaResponsavel(QString(), QStringLiteral("vix")), 3);
    EXPECT_EQ(GrupoEmpresaResponsavel(QString(), QStringLiteral("XXX")), 0);
}

TEST_F(NegocioTest, CompanyGroupCodeSiglaAndInformationText)
{
    // Takes away group 3's report, so that the INF case for that group has a missing part to meet.
    runAsAdmin(QStringLiteral("update dbo.grupoempresa set relatorio = null where codigo = 3"));
    // COD turns a sigla into a code, SIG a code into a sigla, and INF joins several details of the
    // group into one text. INF gives nothing at all when one part is missing, as for group 9,
    // which was added without a city.
    const struct {
        const char* modo;
        const char* valor;
        const char* texto;
    } casos[] = {
        {"COD", "BHZ", "2"},  {"COD", "bhz", "2"},  {"COD", "XXX", ""},
        {"SIG", "3", "RIO"},  {"SIG", "77", ""},    {"SIG", "RIO", ""},  // not a code
        {"INF", "1", "SAOSNSPSSão Paulo"},
        {"INF", "3", ""},     // no report
        {"INF", "9", ""},     // no city, so no state
        {"COD", " ", ""},     {"OUTRO", "1", "ANTES"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(std::string(caso.modo) + " " + caso.valor);
        // Separates two outcomes: a known mode that finds nothing empties the text, while the
        // unknown mode OUTRO leaves it as ANTES.
        QString texto = QStringLiteral("ANTES");
        ConsultaGrupoEmpresa(QString::fromUtf8(caso.modo), QString::fromUtf8(caso.valor), texto);
        EXPECT_EQ(texto, QString::fromUtf8(caso.texto));
    }
}

TEST_F(NegocioTest, ServiceAndTariffSiglaOfAClient)
{
    const int malote = idServico("MALOTE BANCARIO");
    const QueryPtr servico = BuscaServico(malote);
    // Stops before the field is read, as there would be no row to read it from.
    ASSERT_FALSE(servico->eof());
    EXPECT_EQ(servico->fieldByName(QStringLiteral("DS_SERVICO")).asString(), QStringLiteral("MALOTE BANCARIO"));
    // An id that does not exist gives a dataset with no rows, not a null pointer, so callers test
    // eof().
    EXPECT_TRUE(BuscaServico(-1)->eof());

    // The same variable goes through every call, so each answer must replace the last. The sigla
    // depends on the kind as well as the client: kAcme has ACM for A and PAD for C. An unknown
    // client empties it.
    QString sigla = QStringLiteral("LIXO");
    BuscaSiglaTarifaCliente(kAcme, QStringLiteral("A"), sigla);
    EXPECT_EQ(sigla, QStringLiteral("ACM"));
    BuscaSiglaTarifaCliente(kAcme, QStringLiteral("C"), sigla);
    EXPECT_EQ(sigla, QStringLiteral("PAD"));
    BuscaSiglaTarifaCliente(kDesconhecido, QStringLiteral("A"), sigla);
    EXPECT_EQ(sigla, QString());
    BuscaSiglaTarifaCliente(kAcme, QStringLiteral("Z"), sigla);
    EXPECT_EQ(sigla, QString());
}

TEST_F(NegocioTest, EmergencyMarkOfADispatchNote)
{
    // These three services differ in how they treat emergencies, and the last cases of the table
    // rely on that.
    const int convencional = idServico("AEREO CONVENCIONAL ACME");
    const int emergencial = idServico("AEREO EMERGENCIAL ACME");
    const int semTaxa = idServico("RODOVIARIO ACME");
    // An empty QVariant stands for a null column. A fee counts only when its flag is 'S' and its
    // value is above zero, so 'S' with 0 is no emergency. A null emergency flag ends the matter
    // even with a hot situation fee of 50. Kind E is never marked here, and the service can
    // overrule the fees both ways: one marks a note with no fee at all, another cancels a fee of
    // 50.
    const struct {
        const char* caso;
        QVariant calc, valor, hotCalc, hotValor;
        const char* tipo;
        QVariant servico, grupoColeta, coleta;
        bool emergencia;
    } casos[] = {
        {"no emergency flag: not asked", QVariant(), 50, "S", 50, "A", QVariant(), 1, 10, false},
        {"an emergency fee charged", "S", 50, "N", 0, "A", convencional, QVariant(), QVariant(), true},
        {"the flag without a value", "S", 0, "N", 0, "A", QVariant(), 1, 10, false},
        {"a hot situation fee", "N", 0, "S", 20, "R", QVariant(), QVariant(), 10, true},
        {"an express note is urgent by its tariff", "S", 50, "N", 0, "E", QVariant(), QVariant(), QVariant(), false},
        {"a service that treats all as emergency", "N", 0, "N", 0, "A", emergencial, QVariant(), QVariant(), true},
        {"a service that switches the fee off", "S", 50, "N", 0, "R", semTaxa, QVariant(), QVariant(), false},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        // Builds a one-row note from the parameters alone, so no real note has to be stored. The
        // casts give each null a type, and the aliases are the column names under which the
        // function receives the note.
        const QueryPtr nota = ExecutaSql(
            QStringLiteral("select :c::varchar(1) as emergencia_calc, :v::numeric(19,4) as emergencia_valor, "
                           ":hc::varchar(1) as hotsituation_calc, :hv::numeric(19,4) as hotsituation_valor, "
                           ":t::varchar(1) as tipo_tabela, :s::integer as ext_id_servico, "
                           ":g::integer as cod_grupoempresa_coleta, :n::integer as cod_coleta"),
            {caso.calc, caso.valor, caso.hotCalc, caso.hotValor, QString::fromUtf8(caso.tipo), caso.servico,
             caso.grupoColeta, caso.coleta});
        EXPECT_EQ(DefineEmergenciaExterna(*nota), caso.emergencia);
    }
}

}  // namespace
