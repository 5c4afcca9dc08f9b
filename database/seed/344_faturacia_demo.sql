-- The airlines' February invoices of the demo waybills (083_awb_notas_despacho.sql), typed on the
-- invoice check as a clerk types them: the header, then each waybill charged with the value the
-- check calculates for it (the waybill's freight and fees). CAN charges its waybill as priced;
-- CAR charges the one it flew in from Campinas at the full tariff, without the route's discount,
-- an over-billing the airline answers for and still has to discount.
create temp table faturacia_demo (
  cia varchar(3), fatura varchar(20), vencimento timestamp, awb varchar(20), sem_desconto boolean
) on commit drop;
insert into faturacia_demo values
  ('CAN', '2026020017', '2026-03-20', '95702610001', false),
  ('CAR', '2026020042', '2026-03-25', '57702610002', true);

do $$
declare
  f record;
begin
  for f in
    select d.*, a.sig_origem, a.sig_destino, a.data_awb,
           a.advalorem + a.tx_ter_origem + a.tx_ter_destino + a.tx_combustivel + a.redespacho + a.tx_agente
             + a.total_awb as calculado,
           t.frete_cheio - a.total_awb as desconto
      from faturacia_demo d
      join dbo.awb a on a.sig_transportadora = d.cia and a.awb = d.awb
     cross join lateral dbo.awb_frete_tarifa(dbo.awb_rota_vigente(a.sig_transportadora, a.sig_origem, a.sig_destino,
                                                                  a.data_awb::date),
                                             a.tipo_tarifa, a.cod_tarifaespecifica, a.peso_taxado) t
     order by d.cia
  loop
    perform dbo.stored_iae_faturacia('I', f.cia, f.fatura, f.vencimento, null, null, 0, 'L', 0, 0, 0,
                                     f.calculado + case when f.sem_desconto then f.desconto else 0 end,
                                     null, null, null, null, false, null, null, 'X');
    perform dbo.stored_iae_faturaciaitem('I', f.cia, f.fatura, f.awb, f.sig_origem, f.sig_destino, f.data_awb,
                                         f.calculado + case when f.sem_desconto then f.desconto else 0 end,
                                         null, null, null, f.calculado, null, 0,
                                         case when f.sem_desconto then f.desconto else 0 end,
                                         case when f.sem_desconto then 'DESCONTO DA TARIFA NÃO CONCEDIDO' end,
                                         case when f.sem_desconto then 'C' end, false);
  end loop;
  if (select count(*) from dbo.faturaciaitem i join faturacia_demo d on d.cia = i.sig_transportadora and d.fatura = i.fatura)
     <> (select count(*) from faturacia_demo) then
    raise exception 'A demo carrier invoice was left without its waybill.';
  end if;
end $$;

-- Typed by the demo's clerk, not by the administrator who builds the database.
update dbo.faturacia f set usua_inclusao = 'ADMIN'
  from faturacia_demo d where f.sig_transportadora = d.cia and f.fatura = d.fatura;
