-- The occurrence types with their sector's name, for the type lookups.
create view dbo.view_analise_resultado_tipo_ocorrencia as
select t.id_tipo, t.descricao, g.grupo as responsavel, t.id_responsavel, 0 as inativo
  from dbo.analise_resultado_tipo_ocorrencia t
  left join dbo.korvgrupo g on g.idgrupo = t.id_responsavel;

-- The AWBs that carry a loss justification, for their lookup.
create view dbo.view_awb_prejuizo as
select p.sig_transportadora as cia, p.awb, coalesce(a.sig_origem, '') || ' / ' || coalesce(a.sig_destino, '') as trecho,
       0 as inativo
  from dbo.awb_prejuizo p
  left join dbo.awb a on a.awb = p.awb and a.sig_transportadora = p.sig_transportadora;
