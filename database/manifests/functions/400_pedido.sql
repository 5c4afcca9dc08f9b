-- Orders and DTRs on load manifests: the order by prefix, branch sigla and number, its
-- customers, and whether a manifest in transit already carries it.

-- The order of a branch sigla, prefix and number (or of its id when one is given).
create function dbo.getpedido(id_pedido integer, prefixo varchar, id_cliente integer, sigla varchar, numero varchar)
returns table (id_pedido integer, id_status integer, id_cliente integer, id_origem integer, qt_volumes integer,
               vl_pesototal numeric(19,4), dt_limite timestamp, dt_emissao timestamp, vl_notafiscal numeric(19,4))
language sql stable as $$
  select p.id_pedido, p.id_status, p.id_cliente, p.id_origem, p.qt_volumes, p.vl_pesototal, p.dt_limite,
         p.dt_emissao, p.vl_notafiscal
    from vev.pedido p
   where (coalesce($1, 0) <> 0 and p.id_pedido = $1)
      or (coalesce($1, 0) = 0 and p.sig_grupo = upper(btrim($4)) and p.cd_prefixo = upper(btrim($2))
          and p.cd_pedido = btrim($5) and (coalesce($3, 0) = 0 or p.id_cliente = $3))
$$;

-- One customer of the order system.
create function dbo.getclientevev(id_cliente integer)
returns table (ds_razaosocial varchar, cd_cnpjcpf varchar, cd_fone varchar, cd_endereco_log varchar,
               ds_endereco varchar, cd_endereco_nr varchar, ds_endereco_compl varchar, ds_bairro varchar,
               ds_cidade varchar, cd_cep varchar, cd_uf varchar)
language sql stable as $$
  select c.ds_razaosocial, c.cd_cnpjcpf, c.cd_fone, c.cd_endereco_log, c.ds_endereco, c.cd_endereco_nr,
         c.ds_endereco_compl, c.ds_bairro, c.ds_cidade, c.cd_cep, c.cd_uf
    from vev.cliente c where c.id_cliente = $1
$$;

-- The manifest in transit ('grupo-numero') whose item still holds an invoice ('F', by its company
-- group) or an order or DTR ('P', 'D', by sigla and prefix), other than the manifest given;
-- null when none does.
create function dbo.romaneio_documento_em_transito(tipo_doc varchar, grupo_doc integer, sigla_doc varchar,
                                                   prefixo varchar, num_doc varchar, grupo integer, numero integer)
returns varchar
language sql stable as $$
  select i.cod_grp_emp_origem || '-' || i.numero_seq
    from dbo.romaneioitem i
   where i.tipo_doc = $1 and i.num_doc = btrim($5)
     and case when $1 = 'F' then i.cod_grupoempresa_doc = $2
              else i.sigla_origem = upper(btrim($3)) and coalesce(i.prefixo, '') = upper(btrim(coalesce($4, ''))) end
     and (i.cod_grp_emp_origem, i.numero_seq) is distinct from ($6, $7)
     and dbo.romaneio_item_em_transito(i.cod_grp_emp_origem, i.numero_seq, i.num_item)
   limit 1
$$;

-- Whether a travelling order or DTR may go on a manifest: false while a manifest in transit
-- carries it.
create function dbo.stored_verifica_dtr_romaneio(sig_grupoempresa_doc varchar, num_doc varchar, tipo_doc varchar,
                                                 out ret_ok boolean)
language sql stable as $$
  select not exists (select 1 from dbo.romaneioitem i
                      where i.tipo_doc = $3 and i.sigla_origem = upper(btrim($1)) and i.num_doc = btrim($2)
                        and dbo.romaneio_item_em_transito(i.cod_grp_emp_origem, i.numero_seq, i.num_item))
$$;
