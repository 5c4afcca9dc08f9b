-- The returnable documents an agent still has to send back: the miscellaneous documents marked
-- returnable carried by the dispatch notes issued in the period (dates as "dd/mm/yyyy") whose
-- destination city is served by the agent, of one type (0: every type), whose note is not in the
-- archive yet. Each row carries the selection it was made with, for the report's header.
create function dbo.relatorio_doc_pendente(tipo varchar, inicio varchar, fim varchar, agente varchar)
returns table (cod_grupoempresa integer, sigla_grupo varchar, numero_nd integer, data_emissao timestamp,
               dest_nome varchar, dest_cidade varchar, dest_estado varchar, id_docto integer, desc_docto varchar,
               num_docto_div varchar, sel_agente varchar, sel_inicio varchar, sel_fim varchar, sel_tipo varchar)
language plpgsql stable as $$
declare
  de date := to_date(btrim(relatorio_doc_pendente.inicio), 'DD/MM/YYYY');
  ate date := to_date(btrim(relatorio_doc_pendente.fim), 'DD/MM/YYYY');
  id_tipo integer := coalesce(nullif(btrim(relatorio_doc_pendente.tipo), '')::integer, 0);
  sigla_agente varchar := upper(btrim(coalesce(relatorio_doc_pendente.agente, '')));
begin
  return query
  select n.cod_grupoempresa, g.sigla::varchar, n.numero_nd, n.data_emissao, n.dest_nome::varchar,
         n.dest_cidade::varchar, n.dest_estado::varchar, d.id_docto, d.desc_docto::varchar,
         i.num_docto_div::varchar, sigla_agente, to_char(de, 'DD/MM/YYYY')::varchar, to_char(ate, 'DD/MM/YYYY')::varchar,
         case when id_tipo = 0 then 'TODOS' else lpad(id_tipo::text, 2, '0') end::varchar
    from dbo.cidade c
    join dbo.nota_despacho n on upper(n.dest_cidade) = upper(c.descricao) and n.dest_estado = c.sig_estado
    join dbo.grupoempresa g on g.codigo = n.cod_grupoempresa
    join dbo.docto_diversos_item i on i.tp_doc = 'E' and upper(btrim(i.sig_grupo_emp)) = upper(g.sigla)
                                  and i.num_doc = n.numero_nd::varchar
    join dbo.docto_diversos d on d.id_docto = i.id_docto and d.retornavel
   where upper(c.sig_agente) = sigla_agente
     and n.data_emissao >= de and n.data_emissao < ate + 1
     and coalesce(n.status, '') <> 'C'
     and (id_tipo = 0 or d.id_docto = id_tipo)
     and not exists (select 1 from dbo.arquivo_documentos a
                      where a.tipo_docto = 'N' and upper(a.emp_docto) = upper(g.sigla)
                        and a.num_docto = n.numero_nd::varchar)
   order by n.data_emissao, n.cod_grupoempresa, n.numero_nd, d.desc_docto;
end;
$$;
