-- Builds the movement position of a day (dbo.posicao_movimento): for every company group, the
-- dispatch notes issued on that day and from the first of its month up to it, with their count,
-- taxed weight and freight, leaving out cancelled notes, and the count of the day's notes that
-- were cancelled. Rows of the date are replaced in place, so two clerks asking for the same day
-- at once both end with the same position. Answers the number of company groups written.
create function dbo.stored_cria_posicao_movimento(data date)
returns integer
language plpgsql volatile as $$
#variable_conflict use_column
declare
  dia    constant date := stored_cria_posicao_movimento.data;
  gravados integer;
begin
  if dia is null then
    raise exception 'Informe a data da posição do movimento.';
  end if;
  insert into dbo.posicao_movimento as p (data, cod_grupoempresa, sigla, nome, nds_dia, peso_dia, frete_dia,
                                          canceladas_dia, nds_mes, peso_mes, frete_mes, gerado_em)
  select dia, g.codigo, g.sigla, g.nome,
         count(*) filter (where n.valida and n.do_dia),
         coalesce(sum(n.peso) filter (where n.valida and n.do_dia), 0),
         coalesce(sum(n.frete) filter (where n.valida and n.do_dia), 0),
         count(*) filter (where not n.valida and n.do_dia),
         count(*) filter (where n.valida),
         coalesce(sum(n.peso) filter (where n.valida), 0),
         coalesce(sum(n.frete) filter (where n.valida), 0),
         localtimestamp
    from dbo.grupoempresa g
    left join lateral (
           select coalesce(nd.status, '') <> 'C' as valida,
                  nd.data_emissao >= dia as do_dia,
                  coalesce(nd.quant_tot_pesotaxado, 0) as peso,
                  coalesce(nd.valor_tot_frete_nd, 0) as frete
             from dbo.nota_despacho nd
            where nd.cod_grupoempresa = g.codigo
              and nd.data_emissao >= date_trunc('month', dia)
              and nd.data_emissao < dia + 1) n on true
   group by g.codigo, g.sigla, g.nome
  on conflict (data, cod_grupoempresa) do update
     set sigla = excluded.sigla, nome = excluded.nome, nds_dia = excluded.nds_dia,
         peso_dia = excluded.peso_dia, frete_dia = excluded.frete_dia,
         canceladas_dia = excluded.canceladas_dia, nds_mes = excluded.nds_mes,
         peso_mes = excluded.peso_mes, frete_mes = excluded.frete_mes, gerado_em = excluded.gerado_em;
  get diagnostics gravados = row_count;
  return gravados;
end;
$$;
