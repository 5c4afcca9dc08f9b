-- The operational RPO notes a web session's user may see without naming a client group: every
-- client group at a level of free access, else the union of the user's own RPO client groups
-- (each note once). The rows, columns and checks are those of dbo.stored_rel_rpo.
create function dbo.notas_rpo_do_usuario(session varchar, dt_inicial varchar, dt_final varchar,
                                         sig_origem varchar, sig_destino varchar, terceiro varchar)
returns setof record
language plpgsql stable security definer set search_path = pg_catalog, pg_temp as $$
declare
  quem    varchar;
  empresa integer;
  livre   boolean;
begin
  select a.quem, a.empresa into quem, empresa from dbo.sessao_relatorio_gerencial(session, 'RPO') a;
  select coalesce(n.acesso_livre, false) into livre
    from dbo.usuario_relatorio_gerencial u join dbo.nivel_rpo n on n.id_nivel = u.nivel_rpo
   where u.cod_grupoempresa = empresa and upper(u.usuario) = upper(quem);
  if coalesce(livre, false) then
    return query select * from dbo.stored_rel_rpo(session, '', dt_inicial, dt_final, sig_origem, sig_destino,
                                                   terceiro, '', '');
  else
    return query select distinct r.* from dbo.grupocliente_usuario_rpo g
                   cross join lateral dbo.stored_rel_rpo(session, '', dt_inicial, dt_final, sig_origem, sig_destino,
                                                         terceiro, g.sigla_grupocliente, '') r
                  where g.cod_grupoempresa = empresa and upper(g.usuario) = upper(quem);
  end if;
end $$;

-- The RPO summary of the management report wizard: one row per payer of the operational RPO
-- notes the user may see, with the count of notes and the sums of their taxed weight, revenue,
-- costs and result, the result in percent of the revenue. Columns the user's level hides stay
-- empty. `campos` lists the chosen columns as "[name]"; values arrive as text.
create function dbo.stored_rel_rpo_resumo(session varchar, campos varchar, dt_inicial varchar, dt_final varchar,
                                          sig_origem varchar, sig_destino varchar, terceiro varchar)
returns table (pagador varchar, nome_pagador varchar, qtde_nd bigint, peso_taxado numeric, receita numeric,
               custo_coleta numeric, custo_entrega numeric, custo_awb numeric, imposto_estrutura numeric,
               resultado numeric, perc_resultado numeric)
language plpgsql stable security definer set search_path = pg_catalog, pg_temp as $$
begin
  perform dbo.exige_campos_relatorio(campos, 'dbo.stored_rel_rpo_resumo'::regproc);
  return query
    select r.pagador, max(r.nome_pagador)::varchar, count(*), sum(r.peso_taxado), sum(r.receita),
           sum(r.custo_coleta), sum(r.custo_entrega), sum(r.custo_awb), sum(r.imposto_estrutura),
           sum(r.resultado),
           case when sum(r.receita) <> 0 then round(sum(r.resultado) * 100 / sum(r.receita), 2) end
      from dbo.notas_rpo_do_usuario(session, dt_inicial, dt_final, sig_origem, sig_destino, terceiro)
           as r(numero_nd bigint, data_emissao timestamp, awb varchar, cia_awb varchar, pagador varchar,
                nome_pagador varchar, origem varchar, destino varchar, peso_taxado numeric, receita numeric,
                custo_coleta numeric, custo_entrega numeric, custo_awb numeric, imposto_estrutura numeric,
                resultado numeric, perc_resultado numeric, classe varchar)
     group by r.pagador
     order by sum(r.resultado) nulls last, r.pagador;
end $$;

-- The operational and commercial RPO: the operational RPO notes the user may see, each with the
-- seller of its payer. The user needs, beside the RPO, the right "Análise de Resultado" >
-- "Relatório de RPO - Operação e Comercial".
create function dbo.stored_rel_rpo_opco(session varchar, campos varchar, dt_inicial varchar, dt_final varchar,
                                        sig_origem varchar, sig_destino varchar, terceiro varchar)
returns table (numero_nd bigint, data_emissao timestamp, awb varchar, cia_awb varchar, pagador varchar,
               nome_pagador varchar, cod_vendedor integer, nome_vendedor varchar, origem varchar, destino varchar,
               peso_taxado numeric, receita numeric, custo_coleta numeric, custo_entrega numeric, custo_awb numeric,
               imposto_estrutura numeric, resultado numeric, perc_resultado numeric, classe varchar)
language plpgsql stable security definer set search_path = pg_catalog, pg_temp as $$
begin
  perform dbo.sessao_relatorio_gerencial(session, 'Relatório de RPO - Operação e Comercial');
  perform dbo.exige_campos_relatorio(campos, 'dbo.stored_rel_rpo_opco'::regproc);
  return query
    select r.numero_nd, r.data_emissao, r.awb, r.cia_awb, r.pagador, r.nome_pagador, v.codigo, v.nome::varchar,
           r.origem, r.destino, r.peso_taxado, r.receita, r.custo_coleta, r.custo_entrega, r.custo_awb,
           r.imposto_estrutura, r.resultado, r.perc_resultado, r.classe
      from dbo.notas_rpo_do_usuario(session, dt_inicial, dt_final, sig_origem, sig_destino, terceiro)
           as r(numero_nd bigint, data_emissao timestamp, awb varchar, cia_awb varchar, pagador varchar,
                nome_pagador varchar, origem varchar, destino varchar, peso_taxado numeric, receita numeric,
                custo_coleta numeric, custo_entrega numeric, custo_awb numeric, imposto_estrutura numeric,
                resultado numeric, perc_resultado numeric, classe varchar)
      left join dbo.vendedor_cliente vc on vc.cod_cnpj_cpf = r.pagador
      left join dbo.vendedor v on v.codigo = vc.cod_vendedor
     order by r.data_emissao, r.numero_nd;
end $$;
