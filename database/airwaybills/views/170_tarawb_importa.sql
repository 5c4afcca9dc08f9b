-- The airlines' general AWB tariffs as the dynamic tariff import lists models and validities:
-- each airline (under the name of a client group) is one model, named after the airline, whose
-- validities are those of its route rates.
create view dbo.view_tarawb_importa_tarifa_dinamica as
select distinct w.sig_transportadora::varchar(3) as sig_grupocliente, 1 as sequencia, 1 as seq_modelo,
       t.nome::varchar(80) as descricao_modelo, w.vigencia
  from dbo.tarawb w
  join dbo.transportadora t on t.sigla = w.sig_transportadora;
