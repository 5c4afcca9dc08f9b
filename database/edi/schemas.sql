-- The data sources a client's return-file model may read: the views of this schema, and only
-- they, are listed by dbo.view_objetos and reachable from a model.
create schema if not exists oen;

-- The fiscal accounting system's catalog: its branches, the payroll of the self-employed road
-- carriers it books, and the files it receives (database/edi/FISCALCONT.md).
create schema if not exists fiscalcont;
