-- The goods contents and packagings a shipment may declare.

-- Whether an entry flagged for the three documents is offered on the document of `tpdoc`:
-- "A" air waybill, "C" pick-up and quotation, anything else the dispatch note.
create function dbo.exibe_no_documento(tpdoc varchar(1), exibe_awb boolean, exibe_nd boolean,
                                       exibe_coleta boolean)
returns boolean
language sql immutable as $$
  select case upper(coalesce(btrim(exibe_no_documento.tpdoc), ''))
           when 'A' then exibe_no_documento.exibe_awb
           when 'C' then exibe_no_documento.exibe_coleta
           else exibe_no_documento.exibe_nd
         end
$$;

-- The client whose own list of contents decides: the client (normally the payer) when it has
-- one, else the sender when it has one; null when neither keeps a list.
create function dbo.cliente_lista_conteudo(cnpj varchar(14), cnpjremetente varchar(14))
returns varchar(14)
language sql stable as $$
  select c.cnpj
    from (values (1, nullif(btrim(cliente_lista_conteudo.cnpj), '')),
                 (2, nullif(btrim(cliente_lista_conteudo.cnpjremetente), ''))) as c (ordem, cnpj)
   where c.cnpj is not null
     and exists (select 1 from dbo.cliente_conteudo cc where cc.cod_cnpj_cpf = c.cnpj)
   order by c.ordem
   limit 1
$$;

-- The goods contents a shipment of the client may declare on a document (see
-- exibe_no_documento): the client's own list of contents, or the sender's when the client keeps
-- none; with neither list, every content. Inactive contents and those not offered on the
-- document are left out. The second column is the description the screens list.
create function dbo.stored_pesquisa_conteudo_cliente(cnpj varchar(14), tpdoc varchar(1),
                                                     cnpjremetente varchar(14) default null)
returns table (id_conteudo integer, ds_conteudo varchar(20), tp_produto_perigoso boolean,
               exige_nf boolean, exige_docto_diversos boolean, exige_cubagem boolean)
language plpgsql stable as $$
declare
  dono varchar(14) := dbo.cliente_lista_conteudo(stored_pesquisa_conteudo_cliente.cnpj,
                                                 stored_pesquisa_conteudo_cliente.cnpjremetente);
begin
  return query
  select c.id_conteudo, c.ds_conteudo, c.tp_produto_perigoso,
         coalesce(cc.exige_nf, c.tp_exige_nf), coalesce(cc.exige_docto_diversos, false),
         coalesce(cc.exige_cubagem, false)
    from dbo.conteudo c
    left join dbo.cliente_conteudo cc on cc.id_conteudo = c.id_conteudo and cc.cod_cnpj_cpf = dono
   where not c.tp_inativo
     and dbo.exibe_no_documento(stored_pesquisa_conteudo_cliente.tpdoc, c.exibe_awb, c.exibe_nd, c.exibe_coleta)
     and (dono is null or cc.id_conteudo is not null)
   order by c.ds_conteudo;
end;
$$;

-- The packagings for a content (id 0: for any content) that a shipment of the client may
-- declare on a document. The first list that has packagings decides: the packagings the
-- client's own content list links to the content (the sender's list when the client keeps
-- none), then the packagings registered for the content, then every packaging. Packagings not
-- offered on the document are left out. The second column is the description.
create function dbo.stored_pesquisa_conteudo_embalagem(cnpj varchar(14), idconteudo integer, tpdoc varchar(1),
                                                       cnpjremetente varchar(14) default null)
returns table (id_embalagem integer, ds_embalagem varchar(20), exige_lacre_ao_fechar_unitizador boolean)
language plpgsql stable as $$
declare
  dono varchar(14) := dbo.cliente_lista_conteudo(stored_pesquisa_conteudo_embalagem.cnpj,
                                                 stored_pesquisa_conteudo_embalagem.cnpjremetente);
  conteudo integer := nullif(stored_pesquisa_conteudo_embalagem.idconteudo, 0);
  permitidas integer[];
begin
  if dono is not null then
    select array_agg(distinct e.id_embalagem) into permitidas
      from dbo.cliente_conteudo_embalagem e
     where e.cod_cnpj_cpf = dono and (conteudo is null or e.id_conteudo = conteudo);
  end if;
  if permitidas is null and conteudo is not null then
    select array_agg(e.id_embalagem) into permitidas
      from dbo.conteudo_embalagem e
     where e.id_conteudo = conteudo;
  end if;

  return query
  select e.id_embalagem, e.ds_embalagem, e.exige_lacre_ao_fechar_unitizador
    from dbo.embalagem e
   where dbo.exibe_no_documento(stored_pesquisa_conteudo_embalagem.tpdoc, e.exibe_awb, e.exibe_nd, e.exibe_coleta)
     and (permitidas is null or e.id_embalagem = any (permitidas))
   order by e.ds_embalagem;
end;
$$;
