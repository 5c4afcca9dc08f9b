// Places of a dispatch note and its payer choice, through the document: the city exits resolve
// the sender's, the recipient's and the separate places' cities for the payer, with airport codes,
// locality, redispatch and SUFRAMA; the payer handling locks and empties what the payer decides,
// but never empties what was typed without asking.
#include <gtest/gtest.h>

#include "FuncaoGlobal/UMensagem.h"
#include "dispatch/ULugaresND.h"
#include "dispatch/UNotaDespacho.h"
#include "dispatch/UPagadorND.h"
#include "platform/db/DbError.h"
#include "tests/dispatch/NotaLugaresTeste.h"
#include "tests/support/ImprimeQString.h"

namespace {

// Tax ids are plain digits without punctuation, because the tests write them into the id fields
// and compare the text that comes back.
const char* const kAcme = "11222333000181";         // São Paulo, on the SUFRAMA by-state list
const char* const kCampineira = "33987654000100";  // Campinas

// The tests count on finding a new note already in edit: they write fields at once, and those that
// need a saved note cancel the new one before loading it.
class LugaresNDTest : public dispatchtest::NotaLugaresTest {};

// --- City exits -------------------------------------------------------------------------------------

struct CasoLugar {
    // Goes into the trace, so a failed check says which case it belongs to.
    const char* nome;
    const char* remCidade;
    const char* remUF;
    const char* destCidade;
    const char* destUF;
    const char* cidadeColeta;  // separate pick-up place ("" none)
    const char* cidadeEntrega;  // separate delivery place ("" none)
    // expected
    const char* remCidadeGravada;
    // Code and locality follow the separate place when there is one. With CAMPINAS as the pick-up
    // place the sender's city stays SÃO PAULO, but the code expected is VCP and the locality I.
    const char* remSigla;
    const char* remLocal;
    const char* destCidadeGravada;
    const char* destSigla;
    const char* destLocal;
    // True when the separate place must end with a city code in the note; false means the code
    // must stay null.
    bool coletaResolvida;
    bool entregaResolvida;
};

// Only the origin exit is called, yet both sides are checked: a successful origin exit goes on to
// resolve the destination, so one call fills the whole route.
TEST_F(LugaresNDTest, SaidasDeCidadeResolvemCidadeSiglaELocalizacao)
{
    // The first case types the city without accent or capitals and expects the register's spelling
    // back. The last shows the two sides differ: an unknown destination is just emptied, while an
    // unknown origin stops the action, as a later test checks.
    const std::vector<CasoLugar> casos = {
        {"grafia do cadastro, capital com sigla auxiliar", "sao paulo", "sp", "rio de janeiro", "RJ", "", "",
         "SÃO PAULO", "GRU", "C", "RIO DE JANEIRO", "GIG", "C", false, false},
        {"interior", "CAMPINAS", "SP", "CONFINS", "MG", "", "", "CAMPINAS", "VCP", "I", "CONFINS", "CNF", "I", false,
         false},
        {"local de coleta é a origem", "SÃO PAULO", "SP", "RECIFE", "PE", "CAMPINAS", "", "SÃO PAULO", "VCP", "I",
         "RECIFE", "REC", "C", true, false},
        {"local de entrega é o destino", "SÃO PAULO", "SP", "RECIFE", "PE", "", "GUARULHOS", "SÃO PAULO", "GRU", "C",
         "RECIFE", "GRU", "I", false, true},
        {"destino que não existe fica vazio, sem aviso", "SÃO PAULO", "SP", "VILA INVENTADA", "PE", "", "",
         "SÃO PAULO", "GRU", "C", "", "", "", false, false},
    };
    for (const CasoLugar& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Each case gets a note of its own, so a city code or airport code resolved by one case
        // can't satisfy the checks of the next.
        nd->CancelaND();
        nd->NovaND();
        // Messages pile up in the hook, and the check at the end of the loop must see those of
        // this case alone.
        hook.clear();
        define("REM_CIDADE", caso.remCidade);
        define("REM_ESTADO", caso.remUF);
        define("DEST_CIDADE", caso.destCidade);
        define("DEST_ESTADO", caso.destUF);
        // Starts null, so a locality found after the exit was put there by the exit.
        define("DEST_LOCALIZACAO", QVariant());
        // The separate places are members of the places object, not note fields, so they are
        // written on every pass, even when empty; otherwise the CAMPINAS of the third case could
        // reach the fourth. A state without a city does not make a place: the first two cases have
        // SP here and expect no code.
        lugares().CidadeColeta = QLatin1String(caso.cidadeColeta);
        lugares().UFColeta = QStringLiteral("SP");
        lugares().CidadeEntrega = QLatin1String(caso.cidadeEntrega);
        lugares().UFEntrega = QStringLiteral("SP");

        lugares().SaidaCidadeOrigem();

        // City names carry accents, which take two bytes in UTF-8 and would be garbled by
        // QLatin1String. The codes and localities are plain ASCII, so the cheaper type does for
        // them.
        EXPECT_EQ(texto("REM_CIDADE"), QString::fromUtf8(caso.remCidadeGravada));
        EXPECT_EQ(texto("REM_SIGLAAEREA"), QLatin1String(caso.remSigla));
        EXPECT_EQ(texto("REM_LOCALIZACAO"), QLatin1String(caso.remLocal));
        EXPECT_EQ(texto("DEST_CIDADE"), QString::fromUtf8(caso.destCidadeGravada));
        EXPECT_EQ(texto("DEST_SIGLAAEREA"), QLatin1String(caso.destSigla));
        EXPECT_EQ(texto("DEST_LOCALIZACAO"), QLatin1String(caso.destLocal));
        EXPECT_EQ(!cab().fieldByName(QStringLiteral("LOCAL_COLETA_COD_CIDADE")).isNull(), caso.coletaResolvida);
        EXPECT_EQ(!cab().fieldByName(QStringLiteral("LOCAL_ENTREGA_COD_CIDADE")).isNull(), caso.entregaResolvida);
        EXPECT_TRUE(hook.messages().isEmpty()) << hook.messages().join(QStringLiteral(" | ")).toStdString();
    }
    lugares().CidadeColeta.clear();
    lugares().CidadeEntrega.clear();
}

// The order matters: GRU, the code the exit writes into the note for this city, comes first and
// the auxiliary CGH after it. A typed code is later checked against this list.
TEST_F(LugaresNDTest, ListaDeSiglasTrazAAuxiliarDaCidade)
{
    define("REM_CIDADE", "SÃO PAULO");
    define("REM_ESTADO", "SP");
    lugares().SaidaCidadeOrigem();
    EXPECT_EQ(lugares().SiglasOrigem, (QStringList{QStringLiteral("GRU"), QStringLiteral("CGH")}));
}

// An unknown origin is handled in full before the action ends: the city is emptied, the message
// shown and the focus asked for, and then Abort is thrown. The destination is a valid one, RECIFE,
// so its empty code proves that the exception stopped the work and not a failed search.
TEST_F(LugaresNDTest, OrigemQueNaoExisteAvisaLimpaEParaAAcao)
{
    define("REM_CIDADE", "VILA INVENTADA");
    define("REM_ESTADO", "SP");
    define("DEST_CIDADE", "RECIFE");
    define("DEST_ESTADO", "PE");
    bool focou = false;
    // Keeps the side of the last focus request, so a request for the destination would leave the
    // flag false. The target within that side is not checked.
    QObject::connect(&lugares(), &TLugaresND::focoCidade, [&focou](LadoND lado, AlvoCidadeND) {
        focou = lado == LadoND::Origem;
    });
    EXPECT_THROW(lugares().SaidaCidadeOrigem(), korv::db::Abort);
    EXPECT_TRUE(texto("REM_CIDADE").isEmpty());
    EXPECT_TRUE(focou);
    EXPECT_EQ(hook.messages(), QStringList{QStringLiteral("Descrição da Cidade não Existe, com esse Estado.")});
    EXPECT_TRUE(texto("DEST_SIGLAAEREA").isEmpty()) << "the action stopped before the destination";
}

// City exits also run while a saved note is only being viewed. They must return without writing,
// and the dataset must not slip into edit, or merely looking at a note would leave a change
// pending.
TEST_F(LugaresNDTest, SoConsultandoASaidaNaoMudaNada)
{
    nd->CancelaND();
    ASSERT_TRUE(nd->CarregaND(QStringLiteral("1"), QStringLiteral("1")));
    const QString cidade = texto("REM_CIDADE");
    lugares().SaidaCidadeOrigem();
    lugares().SaidaCidadeDestino();
    EXPECT_EQ(texto("REM_CIDADE"), cidade);
    EXPECT_EQ(cab().state(), korv::db::DatasetState::Browse);
}

// A locality registered for the payer in a city wins over the city's own. CAMPINAS normally gives
// I, as in the table of cases above, and the row inserted here turns it into C.
TEST_F(LugaresNDTest, LocalizacaoSegueARegraDoPagadorParaACidade)
{
    runScript(QStringLiteral("insert into dbo.cidade_cliente_localizacao (cod_cidade, cod_cnpj_cpf, localizacao) "
                             "select codigo, '%1', 'C' from dbo.cidade where descricao = 'CAMPINAS'")
                  .arg(QLatin1String(kCampineira)));
    // F makes the recipient the payer. The row is therefore looked up by the recipient's tax id,
    // even though the city being resolved is the sender's.
    define("CIF_FOB", "F");
    define("DEST_COD_CNPJ_CPF", kCampineira);
    define("REM_CIDADE", "CAMPINAS");
    define("REM_ESTADO", "SP");
    lugares().SaidaCidadeOrigem();
    EXPECT_EQ(texto("REM_LOCALIZACAO"), QStringLiteral("C"));
}

// The payer's tax id is written as the sender's, and the test makes the sender pay.
struct CasoSuframa {
    const char* nome;
    const char* pagador;
    const char* remCidade;
    const char* remUF;
    const char* destCidade;
    const char* destUF;
    const char* esperado;
};

// There are two rules, chosen by the payer. By city, exactly one end must be Manaus: leaving or
// arriving gives S, Manaus to Manaus gives N. For a payer on the by-state list, a route within AM
// gives S too, while SP to PE gives N under both rules.
TEST_F(LugaresNDTest, SuframaPorCidadeOuPorEstadoDoPagador)
{
    const std::vector<CasoSuframa> casos = {
        {"sai de Manaus", kCampineira, "MANAUS", "AM", "SÃO PAULO", "SP", "S"},
        {"chega em Manaus", kCampineira, "SÃO PAULO", "SP", "MANAUS", "AM", "S"},
        {"Manaus a Manaus", kCampineira, "MANAUS", "AM", "MANAUS", "AM", "N"},
        {"fora de Manaus", kCampineira, "SÃO PAULO", "SP", "RECIFE", "PE", "N"},
        {"pagador por estado, Manaus a Manaus", kAcme, "MANAUS", "AM", "MANAUS", "AM", "S"},
        {"pagador por estado, fora dos estados", kAcme, "SÃO PAULO", "SP", "RECIFE", "PE", "N"},
    };
    for (const CasoSuframa& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // All cases share one note, so every field that weighs in the decision is written again.
        // The flag has to be worked out in both directions: the S of the second case must turn
        // back into N in the third.
        define("CIF_FOB", "C");
        define("REM_COD_CNPJ_CPF", caso.pagador);
        define("REM_CIDADE", caso.remCidade);
        define("REM_ESTADO", caso.remUF);
        define("DEST_CIDADE", caso.destCidade);
        define("DEST_ESTADO", caso.destUF);
        // The destination exit alone brings the flag up to date; the origin exit is not needed for
        // it.
        lugares().SaidaCidadeDestino();
        EXPECT_EQ(texto("SUFRAMA_CALC"), QLatin1String(caso.esperado));
    }
}

TEST_F(LugaresNDTest, SiglaDigitadaConfereComAListaOuComOCadastro)
{
    // Without a city resolved: only the register counts.
    EXPECT_FALSE(lugares().ConfereSiglaAerea(LadoND::Origem, QStringLiteral("XYZ")));
    EXPECT_TRUE(texto("REM_SIGLAAEREA").isEmpty());
    // Typed in small letters, the code is found and stored in capitals.
    EXPECT_TRUE(lugares().ConfereSiglaAerea(LadoND::Origem, QStringLiteral("rec")));
    EXPECT_EQ(texto("REM_SIGLAAEREA"), QStringLiteral("REC"));
    // With the city's list: a code of another city is refused.
    define("REM_CIDADE", "SÃO PAULO");
    define("REM_ESTADO", "SP");
    lugares().SaidaCidadeOrigem();
    EXPECT_TRUE(lugares().ConfereSiglaAerea(LadoND::Origem, QStringLiteral("CGH")));
    EXPECT_EQ(texto("REM_SIGLAAEREA"), QStringLiteral("CGH"));
    // REC was accepted above, so it is refused here for not being in the list GRU, CGH of the
    // sender's city. A refusal also empties the field, which held CGH.
    EXPECT_FALSE(lugares().ConfereSiglaAerea(LadoND::Origem, QStringLiteral("REC")));
    EXPECT_TRUE(texto("REM_SIGLAAEREA").isEmpty());
    EXPECT_TRUE(lugares().ConfereSiglaAerea(LadoND::Origem, QStringLiteral("GR"))) << "checked from the third letter";
    // One message for each refusal and none for the accepted codes. The wording tells a code
    // missing from the register from one that belongs to another city.
    EXPECT_EQ(hook.messages(), (QStringList{QStringLiteral("Sigla Aérea não Existe."),
                                            QStringLiteral("Sigla Aérea não Pertence à Cidade!")}));
}

TEST_F(LugaresNDTest, EstadoApagadoLimpaACidadeEEstadoNovoConfere)
{
    define("REM_CIDADE", "CAMPINAS");
    define("REM_ESTADO", "SP");
    // No city exit is called here, so the VCP expected next can only come from the change of
    // state.
    lugares().EstadoAlterado(LadoND::Origem);
    EXPECT_EQ(texto("REM_SIGLAAEREA"), QStringLiteral("VCP")) << "a two-letter state runs the city exit";
    // A null state leaves the city without meaning, so it is emptied along with it.
    define("REM_ESTADO", QVariant());
    lugares().EstadoAlterado(LadoND::Origem);
    EXPECT_TRUE(texto("REM_CIDADE").isEmpty());
}

// A known postal code fills the address and then resolves the city as if it had been typed, which
// is how VCP gets into the note. An unknown one gives a message and must leave the earlier address
// whole.
TEST_F(LugaresNDTest, CepConhecidoPreencheEDesconhecidoNaoApaga)
{
    lugares().ConsultaCEP(LadoND::Origem, QStringLiteral("13010111"));
    EXPECT_EQ(texto("REM_ENDERECO"), QStringLiteral("BARÃO DE JAGUARA"));
    EXPECT_EQ(texto("REM_BAIRRO"), QStringLiteral("CENTRO"));
    EXPECT_EQ(texto("REM_CIDADE"), QStringLiteral("CAMPINAS"));
    EXPECT_EQ(texto("REM_SIGLAAEREA"), QStringLiteral("VCP"));

    lugares().ConsultaCEP(LadoND::Origem, QStringLiteral("99999999"));
    EXPECT_EQ(texto("REM_ENDERECO"), QStringLiteral("BARÃO DE JAGUARA")) << "an unknown code keeps the address";
    EXPECT_EQ(texto("REM_CIDADE"), QStringLiteral("CAMPINAS"));
    EXPECT_EQ(hook.messages(), QStringList{QStringLiteral("CEP não localizado.")});
}

TEST_F(LugaresNDTest, PagamentoComFobDirigidoRefazAsSaidasDasCidades)
{
    // Stops the test if the hook is not set, since it is called below. It takes the note as its
    // argument and runs the exits of both sides.
    ASSERT_TRUE(nd->SaidasCidadesND);
    define("REM_CIDADE", "CAMPINAS");
    define("REM_ESTADO", "SP");
    define("DEST_CIDADE", "RECIFE");
    define("DEST_ESTADO", "PE");
    nd->SaidasCidadesND(*nd);
    EXPECT_EQ(texto("REM_SIGLAAEREA"), QStringLiteral("VCP"));
    EXPECT_EQ(texto("DEST_SIGLAAEREA"), QStringLiteral("REC"));
}

// --- Payer choice -----------------------------------------------------------------------------------

class PagadorNDTest : public LugaresNDTest {
protected:
    // The tests set CnpjLocalEntregaND or read Visao in one call and use it in another, so each
    // call must return the same payer object for the note.
    TPagadorND& pagador() { return PagadorND(*nd); }
};

// The sender here has a name and a city but no tax id, so the data was typed and can't be fetched
// again. That is why making the sender pay has to ask before emptying it.
TEST_F(PagadorNDTest, RemetentePagadorDigitadoSemCnpjSoEApagadoComConsentimento)
{
    define("CIF_FOB", "F");
    define("REM_NOME", "FULANO DIGITADO");
    define("REM_CIDADE", "CAMPINAS");
    define("REM_ESTADO", "SP");
    // Takes F as the payer in force. This is the value a refused change returns to, so it must run
    // before the radio's new choice is written.
    ASSERT_TRUE(pagador().AplicaPagadorAtual());

    // The answer is queued before the call that shows the message, because that call waits for it.
    // Index 0 stands for C, 1 for F and 2 for T.
    hook.answerNextMessage(QMessageBox::No);
    define("CIF_FOB", "C");  // the radio writes its choice at once
    EXPECT_FALSE(pagador().AplicaPagador(0));
    EXPECT_EQ(texto("CIF_FOB"), QStringLiteral("F")) << "the payer goes back";
    EXPECT_EQ(texto("REM_NOME"), QStringLiteral("FULANO DIGITADO"));
    // Asserted because the next line reads the first message, and first() must not be called on an
    // empty list.
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_TRUE(hook.messages().first().contains(QStringLiteral("remetente")));

    // The refusal put F back, and C is not written again by the test. This time AplicaPagador
    // itself has to store the new payer.
    hook.answerNextMessage(QMessageBox::Yes);
    EXPECT_TRUE(pagador().AplicaPagador(0));
    EXPECT_EQ(texto("CIF_FOB"), QStringLiteral("C"));
    EXPECT_TRUE(texto("REM_NOME").isEmpty());
    EXPECT_TRUE(texto("REM_CIDADE").isEmpty());
    EXPECT_TRUE(pagador().Visao.nomeRemetenteTravado);
    EXPECT_TRUE(pagador().Visao.remetentePaga);
    EXPECT_FALSE(pagador().Visao.terceiroHabilitado);
}

// With nobody to ask, silent mode counts as a refusal: the old payer comes back, the third party
// stays, and the question is kept as text instead of opening a window.
TEST_F(PagadorNDTest, EmModoSilenciosoNadaEApagadoENadaBloqueia)
{
    define("CIF_FOB", "T");
    define("TER_COD_CNPJ_CPF", kCampineira);
    define("TER_NOME", "DISTRIBUIDORA CAMPINEIRA LTDA");
    pagador().AplicaPagadorAtual();
    define("CIF_FOB", "F");
    ModoSilencioso = true;
    // The result is held in a variable so that the global silent flag can be switched off before
    // the checks.
    const bool aplicado = pagador().AplicaPagador(1);
    ModoSilencioso = false;
    EXPECT_FALSE(aplicado);
    EXPECT_EQ(texto("CIF_FOB"), QStringLiteral("T"));
    EXPECT_EQ(texto("TER_COD_CNPJ_CPF"), QLatin1String(kCampineira));
    EXPECT_TRUE(UltimaMensagemSilenciada.contains(QStringLiteral("terceiro")));
    EXPECT_TRUE(hook.shown().empty());
}

TEST_F(PagadorNDTest, TerceiroHabilitaEOutroPagadorApagaOTerceiro)
{
    define("REM_COD_CNPJ_CPF", kAcme);
    define("REM_NOME", "ACME COMPONENTES ELETRONICOS LTDA");
    // This id is filled in but has no client behind it, so it separates the two locks: the name is
    // locked for a registered client, not merely for having an id.
    define("DEST_COD_CNPJ_CPF", "99888777000166");
    define("DEST_NOME", "NAO CADASTRADO");
    EXPECT_TRUE(pagador().AplicaPagador(2));
    EXPECT_TRUE(pagador().Visao.terceiroHabilitado);
    EXPECT_TRUE(pagador().Visao.nomeRemetenteTravado) << "a registered sender's name is locked";
    EXPECT_FALSE(pagador().Visao.nomeDestinatarioTravado) << "an unregistered recipient's name may be typed";
    // Written after the third party became the payer, so the next change has something to erase
    // and must ask.
    define("TER_COD_CNPJ_CPF", kCampineira);

    hook.answerNextMessage(QMessageBox::Yes);
    EXPECT_TRUE(pagador().AplicaPagador(0));
    EXPECT_FALSE(pagador().Visao.terceiroHabilitado);
    EXPECT_TRUE(texto("TER_COD_CNPJ_CPF").isEmpty());
    EXPECT_EQ(texto("REM_NOME"), QStringLiteral("ACME COMPONENTES ELETRONICOS LTDA")) << "a sender with tax id stays";
}

TEST_F(PagadorNDTest, EscolhaInvalidaOCalculoERefazAParteQuePaga)
{
    {
        // The block ends the guard's life before AplicaPagador runs, so only the setup is written
        // under it.
        TNotaDespacho::RegrasSuspensas suspensas(*nd);
        define("REM_COD_CNPJ_CPF", kAcme);
        nd->NDCalculada = true;
        nd->DefineCalculada(true);
    }
    // Leftovers planted on purpose. The false registration flag must turn true and the third
    // party's id must vanish, which shows the kept data was dropped and read again.
    nd->Partes.CnpjPagadorND = QString::fromLatin1(kAcme);
    nd->Partes.CnpjTerceiroND = QString::fromLatin1(kCampineira);
    nd->Partes.RemetenteCadastrado = false;
    EXPECT_TRUE(pagador().AplicaPagador(0));
    EXPECT_FALSE(nd->Calculada());
    EXPECT_TRUE(nd->Partes.RemetenteCadastrado) << "the sender's exit ran again";
    EXPECT_EQ(texto("REM_NOME"), QStringLiteral("ACME COMPONENTES ELETRONICOS LTDA"));
    EXPECT_EQ(nd->Partes.CnpjRemetenteND, QLatin1String(kAcme));
    EXPECT_TRUE(nd->Partes.CnpjTerceiroND.isEmpty()) << "the kept tax ids are forgotten first";
    EXPECT_EQ(nd->Contexto().FobDirigidoND, QStringLiteral("N"));
}

TEST_F(PagadorNDTest, TrocaDePagadorPedeNovaTarifaENovaConsultaDeDebitos)
{
    // All three start at N, so each S found afterwards was set by PagadorAlterado.
    nd->TarifaPagador.RecarregaTarifaPagador = QStringLiteral("N");
    nd->TarifaPagador.AvisaTarifaPadrao = QStringLiteral("N");
    nd->VerificaInadimplencia = QStringLiteral("N");  // released by the operator
    pagador().PagadorAlterado();
    EXPECT_EQ(nd->TarifaPagador.RecarregaTarifaPagador, QStringLiteral("S"));
    EXPECT_EQ(nd->TarifaPagador.AvisaTarifaPadrao, QStringLiteral("S"));
    EXPECT_EQ(nd->VerificaInadimplencia, QStringLiteral("S"));
}

TEST_F(PagadorNDTest, LocalDeEntregaVemDoClienteDoLocal)
{
    define("REM_COD_CNPJ_CPF", kAcme);
    // This id alone brings in the name, address and phone of the delivery place. Its city goes to
    // the places object, where the city exits take it as the separate delivery place.
    pagador().CnpjLocalEntregaND = QString::fromLatin1(kCampineira);
    EXPECT_TRUE(pagador().AplicaPagador(0));
    EXPECT_EQ(texto("LOCAL_ENTREGA"), QStringLiteral("DISTRIBUIDORA CAMPINEIRA LTDA"));
    EXPECT_EQ(texto("LOCAL_ENTREGA_ENDERECO"), QStringLiteral("DAS AMOREIRAS"));
    EXPECT_EQ(texto("LOCAL_ENTREGA_FONE"), QStringLiteral("1935553000"));
    EXPECT_EQ(lugares().CidadeEntrega, QStringLiteral("CAMPINAS"));
}

// Outside edit the return is false, just as after a refused question, so false by itself doesn't
// mean that someone was asked.
TEST_F(PagadorNDTest, ForaDeEdicaoNadaAcontece)
{
    nd->CancelaND();
    ASSERT_TRUE(nd->CarregaND(QStringLiteral("1"), QStringLiteral("1")));
    const QString antes = texto("CIF_FOB");
    EXPECT_FALSE(pagador().AplicaPagador(2));
    EXPECT_EQ(texto("CIF_FOB"), antes);
}

}  // namespace
