-- Printing a delivered waybill is a named right of Operação > Lançamento AWB. The demo airlines
-- print their waybills on the standard form (CAN, with the TAM requisition form for requisitions)
-- and on the airline's dispatch minute (CAR), and the agent of Recife receives their cargo.
insert into dbo.modulomenunivel4 (desc_nivel1, desc_nivel2, desc_nivel3, desc_nivel4) values
  ('OPERACIONAL', 'Operação', 'Lançamento AWB', 'Imprime AWB entregue');
update dbo.transportadora set nome_formulario_awb = 'AWB_PADRAO.rpt', nome_formulario_awb_requisicao = 'AWB_TAM_REQUISICAO.rpt'
 where sigla = 'CAN' and nome_formulario_awb is null;
update dbo.transportadora set nome_formulario_awb = 'MINUTAGOL.xls'
 where sigla = 'CAR' and nome_formulario_awb is null;
