#pragma once

// The electronic documents of a waybill through the web application: the pages of the road
// conversion, the waybill's DACTE, its CL-e and its pouch history, and the CT-e batch of its
// dispatch notes, which prints each note's DACTE or, without an authorised CT-e, its paper
// transport document.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class TAWB;

// The addresses, under `base` (ends in "/") with the session given.
QString EnderecoConversaoAWB(const QString& base, const QString& sessao, const QString& transp, const QString& awb);
QString EnderecoDACTEAWB(const QString& base, const QString& sessao, const QString& chave);
QString EnderecoEmissaoCLe(const QString& base, const QString& sessao, const QString& transp, const QString& awb);
QString EnderecoVisualizaCLe(const QString& base, const QString& sessao, const QString& transp, const QString& awb);
QString EnderecoHistoricoMalote(const QString& base, const QString& sessao, const QString& transp, const QString& awb);
QString EnderecoLoteCTe(const QString& base, const QString& sessao, int grupo, int nd);

// What the batch does per note; the screen wires the web application and the print screens.
struct AcoesLoteCTeAWB {
    QList<int> gruposSemCTe;  // company groups whose notes have no CT-e (skipped)
    // The batch push of a note whose CT-e batch is being processed; throws with the reason.
    std::function<void(int grupo, int nd)> empurraLote;
    // Prints the DACTE of the note's CT-e; answers the ones that failed.
    std::function<QStringList(int grupo, int nd)> imprimeDACTEs;
    // The paper documents, with the note's external code (0 when it has none).
    std::function<void(int grupo, int nd, int codigo)> imprimeCTRC;
    std::function<void(int grupo, int nd, int codigo)> imprimeHouse;
};

// The CT-e batch of the waybill's notes, from the item list's current row to its end. A delivered
// or cancelled waybill is refused. The DACTE that failed are listed in one message at the end.
// False when refused.
bool LoteCTeAWB(TAWB& awb, const AcoesLoteCTeAWB& acoes);

// Whether the waybill already has its CL-e.
bool TemCLeAWB(TAWB& awb);
// The carrier's type ("A" airline), empty when the carrier is not registered.
QString TipoTransportadoraAWB(TAWB& awb, const QString& sigla);

// What the import of dispatch notes into an RCC answered: the refusal of the waybill (nothing
// imported), else one line per NF-e key ("NF-e: ... ND: ... Mensagem: ...").
struct ImportacaoRCC {
    QString recusa;
    QStringList linhas;
};
// Imports the NF-e the branch received for the waybill's destination as its dispatch notes, then
// reloads the waybill's items. Only with a waybill open.
ImportacaoRCC ImportaNDsRCC(TAWB& awb);
