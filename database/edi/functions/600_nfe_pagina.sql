-- Records an NF-e read from the tax authority's query page: the invoice by its access key (a key
-- imported again is brought up to date) and its issuer ("E") and recipient ("D"), keeping what
-- other imports filled in of their addresses. Returns the key.
create function nfe.grava_nfe_pagina(
  in_chave varchar, in_numero varchar, in_serie varchar, in_emissao date, in_valor numeric,
  emit_doc varchar, emit_nome varchar, emit_ie varchar, emit_uf varchar,
  dest_doc varchar, dest_nome varchar, dest_ie varchar, dest_uf varchar)
returns varchar
language plpgsql as $$
begin
  if not dbo.chave_acesso_nfe_valida(in_chave) then
    raise exception 'A chave de acesso % não é uma chave de NF-e válida.', in_chave;
  end if;
  insert into nfe.tbdimportanfe (cd_danfe, numero_nf, serie_nf, dt_emissao, valor_nf)
  values (in_chave, in_numero, in_serie, in_emissao, in_valor)
  on conflict (cd_danfe) do update
    set numero_nf = excluded.numero_nf, serie_nf = excluded.serie_nf,
        dt_emissao = excluded.dt_emissao, valor_nf = excluded.valor_nf;
  insert into nfe.tbdimportanfe_participante as p (cd_danfe, tipo, cnpj, ie, nome, estado)
  select in_chave, t.tipo, t.doc, nullif(left(btrim(t.ie), 18), ''), left(t.nome, 100), nullif(left(t.uf, 2), '')
    from (values ('E', emit_doc, emit_ie, emit_nome, emit_uf), ('D', dest_doc, dest_ie, dest_nome, dest_uf))
         t (tipo, doc, ie, nome, uf)
   where coalesce(t.doc, '') <> ''
  on conflict (cd_danfe, tipo) do update
    set cnpj = excluded.cnpj, ie = excluded.ie, nome = excluded.nome, estado = excluded.estado;
  return in_chave;
end;
$$;
